#include "foundation/call_stack.h"

#include <vector>

namespace vs {

namespace {
std::vector<Frame>& frames() {
    thread_local std::vector<Frame> stack;
    return stack;
}
}  // namespace

Scope::Scope(const char* name, int line) { frames().push_back(Frame{name, line}); }

Scope::~Scope() { frames().pop_back(); }

void markLine(int line) {
    auto& f = frames();
    if (!f.empty()) f.back().line = line;
}

int callDepth() { return static_cast<int>(frames().size()); }

const Frame* frameAt(int n) {
    const auto& f = frames();
    if (n < 0 || n >= static_cast<int>(f.size())) return nullptr;
    return &f[f.size() - 1 - static_cast<size_t>(n)];
}

QString procNameAsString(int n) {
    const Frame* f = frameAt(n);
    return f ? QString::fromLatin1(f->name) : QString();
}

QString procNameInfo(int level, int depth) {
    QString result;
    const Frame* first = frameAt(level);
    if (!first) return result;  // only the first entry can be empty, and then it has no line part
    int taken = 0;
    for (int n = level;; ++n) {
        const Frame* f = frameAt(n);
        if (!f) break;
        if (taken > 0) result += QStringLiteral(" < ");
        result += QString::fromLatin1(f->name) + QStringLiteral(" (") + QString::number(f->line) +
                  QLatin1Char(')');
        ++taken;
        if (depth >= 0 && taken >= qMax(1, depth)) break;
    }
    return result;
}

}  // namespace vs
