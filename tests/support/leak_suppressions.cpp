// Linked into test programs of sanitizer builds: leaks that belong to system libraries are not
// ours to fix (the X display's session bus, font configuration, and glibc's LOCPATH list kept
// for the life of the process after a locale test).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n"
         "leak:__argz_add_sep\n";
}
