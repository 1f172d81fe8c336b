// A shared library with no component entry points.
extern "C" __attribute__((visibility("default"))) int PlainAnswer() { return 42; }
