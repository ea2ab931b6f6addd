// The shared precompiled headers of the test code (cmake/test_code.cmake)
// are built with the targets of this file, which do nothing themselves.
int main() { return 0; }
