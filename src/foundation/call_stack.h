#pragma once
// A per-thread stack of named scopes with their current source lines. It stands in for
// the run time's call stack: the trace header, the error report and the profiler read it.
//
//   void LocationList::toGpx() {
//       VS_SCOPE("LOCATIONLIST:TOGPX");
//       ...
//       VS_TRACE(value);          // records the line, then traces
//   }

#include <QString>

namespace vs {

struct Frame {
    const char* name;  // upper-case procedure name, "CLASS:METHOD" for methods
    int line;          // current source line
};

class Scope {
public:
    Scope(const char* name, int line);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Sets the current line of the innermost scope (no effect on an empty stack).
void markLine(int line);

// Number of scopes on the calling thread's stack.
int callDepth();

// Frame n levels above the innermost scope (0 = innermost); nullptr beyond the outermost.
const Frame* frameAt(int n);

// Name of the scope n levels above the innermost one; empty beyond the outermost.
QString procNameAsString(int n);

// The stack from level `level` outward, entries "NAME (line)" joined by " < ", at most
// depth entries (at least one), all when depth is negative.
QString procNameInfo(int level, int depth);

}  // namespace vs

#define VS_CONCAT_INNER(a, b) a##b
#define VS_CONCAT(a, b) VS_CONCAT_INNER(a, b)
#define VS_SCOPE(name) ::vs::Scope VS_CONCAT(vsScope_, __LINE__)(name, __LINE__)
#define VS_MARK() ::vs::markLine(__LINE__)
