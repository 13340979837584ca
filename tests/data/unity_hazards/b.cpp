// Says struct, unsigned and D too, but defines no name a.cpp keeps to itself.
struct Named {
    unsigned value;
};
template <class D>
D same(D d) {
    return d;
}
