// Compares the program's contest optimiser (the tool given as the first argument) with the
// npm package igc-xc-score on IGC files, scored by the same rules: free distance over three
// turn points, flat triangle closing within 20 % of its perimeter, FAI triangle with every
// leg at least 28 % of it, the points per km of the program's defaults (xc_settings.h).
//
//   node compare.mjs <bench_optimizer_tool> <xc_settings.h> file.igc...
//
// stdout: per file "<file> <type> ours_km= theirs_km= ours_ms= theirs_ms= ratio=", or
// "<file> error=<text>" for a file either side refuses (the run goes on), then
// "min_ratio= max_km_diff_pct=" over the files compared. stderr: where the answers differ by more than 0.5 %, both
// routes measured again with the program's distance, and which is longer.

import fs from 'fs';
import path from 'path';
import { execFileSync } from 'child_process';
import IGCParser from 'igc-parser';
import { solver, scoringRules } from 'igc-xc-score';

const [tool, settingsHeader, ...files] = process.argv.slice(2);

// The points per km of our defaults, read from the header so that they follow it.
function ourFactors(header) {
    const text = fs.readFileSync(header, 'utf8');
    const factor = (name) => {
        const m = text.match(new RegExp(name + '\\s*=\\s*([0-9.]+)'));
        if (!m) throw new Error(`${name} not found in ${header}`);
        return parseFloat(m[1]);
    };
    return { free: factor('xcFaktorNormal'), flat: factor('xcFaktorDreieck'), fai: factor('xcFaktorFai') };
}

// The package's own bound and score functions (its XContest rules use the same geometry as
// ours), with our multipliers and limits, and no rounding (ours keeps whole numbers).
function ourRules(f) {
    const xc = scoringRules.XContest;
    const od = xc.find((r) => r.code === 'od');
    const tri = xc.find((r) => r.code === 'tri');
    const fai = xc.find((r) => r.code === 'fai');
    const exact = (x) => x;
    return [
        { name: 'free', code: 'od', multiplier: f.free, bound: od.bound, score: od.score,
          rounding: exact, cardinality: 3 },
        { name: 'flat', code: 'tri', multiplier: f.flat, bound: tri.bound, score: tri.score,
          closingDistance: tri.closingDistance, closingDistanceRelative: 0.2, rounding: exact,
          cardinality: 3 },
        { name: 'fai', code: 'fai', multiplier: f.fai, bound: fai.bound, score: fai.score,
          minSide: 0.28, closingDistance: fai.closingDistance, closingDistanceRelative: 0.2,
          rounding: exact, cardinality: 3 },
    ];
}

// The program's distance: great circle on a sphere of 6371 km (law of cosines), in km.
function ourDistance(a, b) {
    const rad = Math.PI / 180;
    const c = Math.sin(a.lat * rad) * Math.sin(b.lat * rad) +
        Math.cos(a.lat * rad) * Math.cos(b.lat * rad) * Math.cos((a.lon - b.lon) * rad);
    return 6371 * Math.acos(Math.min(1, Math.max(-1, c)));
}

// A route of five points (start, three turn points, finish) measured with our distance;
// triangles also say whether they keep our limits.
function measure(points, kind) {
    const d = (i, j) => ourDistance(points[i], points[j]);
    if (kind === 'free') return { km: d(0, 1) + d(1, 2) + d(2, 3) + d(3, 4), keeps: true };
    const legs = [d(1, 2), d(2, 3), d(1, 3)];
    const p = legs[0] + legs[1] + legs[2];
    const c = d(0, 4);
    const keeps = 5 * c <= p + 1e-9 && (kind !== 'fai' || legs.every((l) => 25 * l >= 7 * p - 1e-9));
    return { km: p - c, keeps };
}

function theirRoute(info, kind) {
    const pt = (p) => ({ lat: p.y, lon: p.x });
    const tp = info.tp.map(pt);
    if (kind === 'free') return [pt(info.ep.start), ...tp, pt(info.ep.finish)];
    return [pt(info.cp.in), ...tp, pt(info.cp.out)];
}

// One process for all files, as the package's runs share one Node.js process; the tool
// reports the fastest of its runs of each file.
function ourRuns(files, runs) {
    let out;
    try {
        out = execFileSync(tool, ['--repeat', String(runs), ...files], { encoding: 'utf8' });
    } catch (e) {
        // The tool says 1 when a file gave nothing; its lines for the others still count.
        if (typeof e.stdout !== 'string' || e.status !== 1) throw e;
        out = e.stdout;
    }
    const byFile = new Map();
    for (const line of out.trim().split('\n')) {
        if (!line) continue;
        const fields = Object.fromEntries(line.split(' ').map((kv) => {
            const at = kv.indexOf('=');
            return [kv.slice(0, at), kv.slice(at + 1)];
        }));
        if (fields.error) {
            byFile.set(fields.file, { error: fields.error });
            continue;
        }
        const route = (text) => text.split(';').filter((s) => s).map((s) => {
            const [lat, lon] = s.split(',').map(Number);
            return { lat, lon };
        });
        const kindOf = { BMPFST: 'free', BMPFLD: 'flat', BMPFAI: 'fai' };
        byFile.set(fields.file, {
            best: kindOf[fields.best] || 'none',
            ms: parseFloat(fields.ms),
            km: { free: parseFloat(fields.free_km), flat: parseFloat(fields.flat_km), fai: parseFloat(fields.fai_km) },
            route: { free: route(fields.free_tp), flat: route(fields.flat_tp), fai: route(fields.fai_tp) },
        });
    }
    return byFile;
}

// Reading and solving, the fastest of `runs` (a warm JIT is the package's best case).
function theirRun(file, rules, runs) {
    let ms = Infinity;
    let best;
    for (let k = 0; k < runs; ++k) {
        const started = process.hrtime.bigint();
        const flight = IGCParser.parse(fs.readFileSync(file, 'utf8'), { lenient: true });
        const it = solver(flight, rules, { noflight: true });
        let step = it.next();
        while (!step.done) step = it.next();
        ms = Math.min(ms, Number(process.hrtime.bigint() - started) / 1e6);
        best = step.value;
    }
    const info = best.scoreInfo;
    return { kind: best.opt.scoring.name, km: info.distance - (info.penalty || 0), ms, info,
             optimal: best.optimal };
}

const rules = ourRules(ourFactors(settingsHeader));
const runs = 3;
const oursByFile = ourRuns(files, runs);
let minRatio = Infinity;
let maxDiff = 0;
let refused = 0;
for (const file of files) {
    const ours = oursByFile.get(file);
    if (!ours || ours.error) {
        console.log(`${path.basename(file)} error=${ours ? ours.error : 'no answer from the tool'}`);
        ++refused;
        continue;
    }
    let theirs;
    try {
        theirs = theirRun(file, rules, runs);
    } catch (e) {
        console.log(`${path.basename(file)} error=igc-xc-score: ${String(e.message || e).split('\n')[0]}`);
        ++refused;
        continue;
    }
    const kind = theirs.kind;
    const oursKm = ours.km[kind];
    const ratio = theirs.ms / ours.ms;
    const diff = Math.abs(oursKm - theirs.km) / Math.max(theirs.km, 1e-9) * 100;
    minRatio = Math.min(minRatio, ratio);
    maxDiff = Math.max(maxDiff, diff);
    const type = ours.best === kind ? kind : `${kind}|ours:${ours.best}`;
    console.log(`${path.basename(file)} ${type} ours_km=${oursKm.toFixed(3)} theirs_km=${theirs.km.toFixed(3)}` +
        ` ours_ms=${ours.ms.toFixed(1)} theirs_ms=${theirs.ms.toFixed(1)} ratio=${ratio.toFixed(1)}`);
    if (!theirs.optimal) console.error(`  ${path.basename(file)}: igc-xc-score did not prove its answer`);
    if (diff > 0.5) {
        const a = measure(ours.route[kind], kind);
        const b = measure(theirRoute(theirs.info, kind), kind);
        const better = Math.abs(a.km - b.km) < 0.0005 ? 'equal length' : a.km > b.km ? 'ours longer' : 'theirs longer';
        console.error(`  ${path.basename(file)} ${kind} by our distance: ours ${a.km.toFixed(3)} km` +
            `${a.keeps ? '' : ' (breaks the limits)'}, theirs ${b.km.toFixed(3)} km` +
            `${b.keeps ? '' : ' (breaks the limits)'}: ${better}`);
    }
}
if (refused === files.length) {
    console.log('min_ratio= max_km_diff_pct=');
} else {
    console.log(`min_ratio=${minRatio.toFixed(1)} max_km_diff_pct=${maxDiff.toFixed(2)}`);
}
