// Calls a function of the same name as a.cpp's helper: the two must not share a batch.
int helper();
int user() {
    return helper();
}
