// Keeps to itself: a table of an unnamed type, an unnamed enumeration, a template and a helper.
namespace {
const struct {
    int x;
} kTable[] = {{1}};
enum : unsigned { kOne = 1 };
template <class D = int>
D twice(D d) {
    return d + d;
}
int helper() {
    return kTable[0].x + static_cast<int>(kOne) + twice(1);
}
}  // namespace
