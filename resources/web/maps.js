// The program's web map. The program hands over its map data text (records separated by a
// form feed, lines by a line feed) through the web channel object "host"; this page draws it
// and reports to the host (and keeps in its elements of the same ids):
//   "result"    the visible bounds: ((south, west), (north, east))
//   "locations" markers the pilot moved or set: KIND|LABEL|(lat,lon) entries joined by ":";
//               KIND is the record's letter, or NEW for the pilot's own marker
//   "drawn"     everything drawn, in the same form (A and T entries give a point count)
//   "key"       SPACE when the pilot pressed the space bar on the map ("Get")
// Tiles come from the address the program names; without them the map is drawn on a plain
// background with a notice. A map given no places says how a first one is set, or shows the
// hint of the program's "H" record (its second line) in its place.
(function () {
  'use strict';

  var map = L.map('map', { worldCopyJump: true, zoomControl: true });
  var host = null;
  var drawn = [];          // entries for "drawn"
  var moved = {};          // label -> entry, for "locations"
  var newMarker = null;
  var routeMarkers = [];   // in route order
  var routeLine = null;
  var bounds = L.latLngBounds([]);
  // The release of a dragged marker is followed by a click wherever the pointer then is:
  // that click sets no marker of its own.
  var dragJustEnded = false;

  function report(name, text) {
    if (host) host.report(name, text);
  }

  function setValue(id, text) {
    var e = document.getElementById(id);
    e.value = text;
    e.setAttribute('value', text);
    report(id, text);
  }

  function dragEnded() {
    dragJustEnded = true;
    setTimeout(function () { dragJustEnded = false; }, 0);
  }

  function fmt(n) { return (Math.round(n * 1000000) / 1000000).toString(); }
  function pos(ll) { return '(' + fmt(ll.lat) + ',' + fmt(ll.lng) + ')'; }

  function escapeHtml(s) {
    return String(s).replace(/[&<>"']/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
    });
  }

  function keepBounds() {
    var b = map.getBounds();
    setValue('result', '((' + fmt(b.getSouth()) + ', ' + fmt(b.getWest()) + '), (' +
             fmt(b.getNorth()) + ', ' + fmt(b.getEast()) + '))');
  }

  function keepLocations() {
    var entries = [];
    Object.keys(moved).forEach(function (k) { entries.push(moved[k]); });
    if (newMarker) entries.push('NEW|' + newMarker.vsLabel + '|' + pos(newMarker.getLatLng()));
    setValue('locations', entries.join(':'));
  }

  // Google's encoded polyline, five decimals, latitude first.
  function decode(text) {
    var points = [], index = 0, lat = 0, lng = 0;
    while (index < text.length) {
      var values = [];
      for (var k = 0; k < 2; k++) {
        var result = 0, shift = 0, b;
        do {
          b = text.charCodeAt(index++) - 63;
          result |= (b & 0x1f) << shift;
          shift += 5;
        } while (b >= 0x20 && index < text.length);
        values.push(result & 1 ? ~(result >> 1) : result >> 1);
      }
      lat += values[0];
      lng += values[1];
      points.push([lat / 1e5, lng / 1e5]);
    }
    return points;
  }

  // "AARRGGBB", "#AARRGGBB" or "RRGGBB": the colour part.
  function colour(text) {
    var hex = String(text || '').replace('#', '');
    return '#' + (hex.length >= 6 ? hex.slice(-6) : '000000');
  }

  function markerIcon(letter, route) {
    return L.divIcon({
      className: '',
      html: '<div class="vs-mark vs-' + letter + (route ? ' vs-route' : '') + '">' +
            (letter === 'NEW' ? '+' : letter) + '</div>',
      iconSize: [18, 18], iconAnchor: [9, 9], tooltipAnchor: [9, 0]
    });
  }

  function redrawRoute() {
    if (routeLine) routeLine.setLatLngs(routeMarkers.map(function (m) { return m.getLatLng(); }));
  }

  function place(kind, lines) {
    var coords = lines[lines.length - 1].replace(/[()\s]/g, '').split(',');
    var ll = L.latLng(parseFloat(coords[0]) || 0, parseFloat(coords[1]) || 0);
    var tooltip = lines.slice(1, lines.length - 1);
    var label = tooltip.length ? tooltip[tooltip.length - 1] : '';
    var route = kind !== kind.toUpperCase();
    var letter = kind.toUpperCase();
    var m = L.marker(ll, { icon: markerIcon(letter, route), draggable: true, title: '' }).addTo(map);
    m.bindTooltip(tooltip.map(escapeHtml).join('<br>'));
    m.on('dragend', function () {
      dragEnded();
      moved[label] = kind + '|' + label + '|' + pos(m.getLatLng());
      if (route) redrawRoute();
      keepLocations();
    });
    if (route) routeMarkers.push(m);
    bounds.extend(ll);
    drawn.push(kind + '|' + label + '|' + pos(ll));
  }

  function area(lines) {
    // A, colour, tooltip (HTML, possibly several lines), filled, opacity, points, levels
    var n = lines.length;
    var points = decode(lines[n - 2]);
    var html = lines.slice(2, n - 4).join('\n');
    var fill = parseFloat(lines[n - 3]);
    var shape = L.polygon(points, {
      color: colour(lines[1]), weight: 2, fillColor: colour(lines[1]),
      fillOpacity: isNaN(fill) ? 0.3 : fill
    }).addTo(map);
    // The tooltip is the program's own table; the page's policy keeps any script in it dead.
    shape.bindTooltip(html, { sticky: true });
    if (points.length) bounds.extend(shape.getBounds());
    if (lines[n - 4] === 'false' && points.length) {
      // A thermal: its circle and a marker in the middle.
      L.marker(shape.getBounds().getCenter(), { icon: markerIcon('T', false), interactive: false })
        .addTo(map);
    }
    drawn.push('A|' + points.length + '|' + (points.length ? pos(L.latLng(points[0])) : ''));
  }

  function line(kind, lines) {
    // kind, colour, info (HTML), points, levels
    var n = lines.length;
    var points = decode(lines[n - 2]);
    var upper = kind.toUpperCase();
    var options = { color: colour(lines[1]), weight: upper === 'TX' ? 2 : 3, opacity: 0.9 };
    if (upper === 'TX' || upper === 'X' || upper === 'Y') options.dashArray = '6 4';
    var shape = L.polyline(points, options).addTo(map);
    var info = lines.slice(2, n - 2).join('\n');
    if (info) shape.bindPopup(upper === 'X' || upper === 'Y' ? escapeHtml(info) : info);
    if (points.length) bounds.extend(shape.getBounds());
    drawn.push(upper.charAt(0) + '|' + points.length + '|' + (points.length ? pos(L.latLng(points[0])) : ''));
  }

  // The records of a map data text, each as its lines.
  function records(text) {
    return String(text || '').split('\f').map(function (record) {
      var lines = record.replace(/\r/g, '').split('\n');
      while (lines.length && lines[lines.length - 1] === '') lines.pop();
      return lines;
    }).filter(function (lines) { return lines.length > 0; });
  }

  // The hint of a map without places: the text's own ("H" record), else the given one.
  function hintOf(text, emptyText) {
    var hintText = emptyText;
    records(text).forEach(function (lines) {
      if (lines[0] === 'H') hintText = lines.slice(1).join(' ');
    });
    return hintText;
  }

  function draw(text, emptyText) {
    var hintText = hintOf(text, emptyText);
    records(text).forEach(function (lines) {
      var kind = lines[0];
      if (kind === 'H') return;
      try {
        if (/^[WSLE]$/i.test(kind) && lines.length >= 3) place(kind, lines);
        else if (kind === 'A' && lines.length >= 7) area(lines);
        else if (/^(T|TP|TX|X|Y)$/i.test(kind) && lines.length >= 5) line(kind, lines);
        // "?" (a place known only by its address) needs a search service: not drawn.
      } catch (e) {
        // One broken record does not keep the others from the map.
      }
    });
    if (routeMarkers.length > 1) {
      routeLine = L.polyline([], { color: '#400040', weight: 3, opacity: 0.8 }).addTo(map);
      redrawRoute();
    }
    if (bounds.isValid()) {
      var sw = bounds.getSouthWest(), ne = bounds.getNorthEast();
      if (sw.equals(ne)) map.setView(sw, 13);
      else map.fitBounds(bounds, { padding: [20, 20], maxZoom: 15 });
    } else {
      map.setView([47, 11], 5);
      if (hintText) {
        var hint = document.getElementById('hint');
        hint.textContent = hintText;
        hint.hidden = false;
      }
    }
    setValue('drawn', drawn.join(':'));
    keepBounds();
    keepLocations();
  }

  function notice(text) {
    var e = document.getElementById('notice');
    e.textContent = text;
    e.hidden = false;
  }

  var tileLayer = null, tilesFailedText = '';
  function tiles(url, credit, failedText) {
    if (tileLayer) { map.removeLayer(tileLayer); tileLayer = null; }
    if (failedText) tilesFailedText = failedText;
    if (!url) return;
    var loaded = false, told = false;
    function tell() {
      if (layer === tileLayer && !loaded && !told) { told = true; notice(tilesFailedText || 'No map tiles.'); }
    }
    var layer = L.tileLayer(url, { attribution: credit, maxZoom: 19, subdomains: 'abc' });
    tileLayer = layer;
    layer.on('tileload', function () { loaded = true; document.getElementById('notice').hidden = true; });
    layer.on('tileerror', tell);
    layer.addTo(map);
    // No answer at all (no network): say so rather than wait.
    setTimeout(tell, 4000);
  }

  map.on('moveend zoomend resize', keepBounds);
  map.on('click', function (e) {
    if (dragJustEnded) return;
    if (!newMarker) {
      newMarker = L.marker(e.latlng, { icon: markerIcon('NEW', false), draggable: true }).addTo(map);
      newMarker.vsLabel = '()';
      newMarker.on('dragend', function () { dragEnded(); keepLocations(); });
    } else {
      newMarker.setLatLng(e.latlng);
    }
    keepLocations();
  });

  // For the program: the tiles of a changed setting, the places staying as they are.
  window.vsSetTiles = function (url, credit) {
    document.getElementById('notice').hidden = true;
    tiles(url, credit);
    return tileLayer ? tileLayer._url : '';
  };
  // For the program: the notices, tile credit and hint in the language the pilot chose now,
  // the map staying as it is.
  window.vsSetTexts = function (failedText, credit, emptyText) {
    var note = document.getElementById('notice');
    if (!note.hidden && note.textContent === tilesFailedText) note.textContent = failedText;
    tilesFailedText = failedText;
    if (tileLayer && tileLayer.options.attribution !== credit) {
      map.attributionControl.removeAttribution(tileLayer.options.attribution);
      tileLayer.options.attribution = credit;
      map.attributionControl.addAttribution(credit);
    }
    var hint = document.getElementById('hint');
    if (host && !hint.hidden) host.mapText(function (text) { hint.textContent = hintOf(text, emptyText); });
  };
  // For the tests: the address of the tiles shown.
  window.vsTilesUrl = function () { return tileLayer ? tileLayer._url : ''; };

  // For the program (and its tests): a marker set as by a click.
  window.vsSetNewMarker = function (lat, lng, label) {
    map.fire('click', { latlng: L.latLng(lat, lng) });
    newMarker.vsLabel = label || '()';
    keepLocations();
    return document.getElementById('locations').value;
  };
  // For the program (and its tests): a marker dragged as by the mouse.
  window.vsDragMarker = function (label, lat, lng) {
    var found = null;
    map.eachLayer(function (layer) {
      if (!found && layer instanceof L.Marker && layer.getTooltip() &&
          layer.listens('dragend') && layer !== newMarker) {
        var text = layer.getTooltip().getContent();
        var last = String(text).split('<br>').pop();
        if (last === escapeHtml(label)) found = layer;
      }
    });
    if (!found) return false;
    found.setLatLng([lat, lng]);
    found.fire('dragend');
    return true;
  };

  // Page Up and the plus key zoom in by one step, Page Down and the minus key out, as on the
  // program's own map. The plus key often needs Shift, which must not make the step three
  // times as big: these keys are taken before the map's own keyboard handling sees them.
  window.addEventListener('keydown', function (e) {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    var step = 0;
    if (e.key === 'PageUp' || e.key === '+' || e.key === '=' || e.code === 'NumpadAdd') step = 1;
    else if (e.key === 'PageDown' || e.key === '-' || e.code === 'NumpadSubtract') step = -1;
    if (!step) return;
    e.preventDefault();
    e.stopPropagation();
    map.setZoom(map.getZoom() + step);
  }, true);

  // The space bar is the program's "Get" (the marker set here, or the chosen place).
  document.addEventListener('keydown', function (e) {
    if (e.key === ' ' || e.code === 'Space') {
      e.preventDefault();
      report('key', 'SPACE');
    }
  });

  if (window.qt && window.qt.webChannelTransport && window.QWebChannel) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      host = channel.objects.host;
      tiles(host.tileUrl, host.tileAttribution, host.tilesFailedText);
      host.mapText(function (text) { draw(text, host.emptyMapText); });
    });
  } else {
    draw('');
  }
})();
