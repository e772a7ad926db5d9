/* A host program as a real client writes it: loads the shared library at run
   time, writes NAMES.dat and empty output files, and calls IKORVEN. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "korven/korven.h"

/* Loads the library, then checks in turn that a wrong pair is refused without creating report.out
   and that the agreed pair runs a small problem through to its closing line; the first failure
   ends the process with status 1. The library is opened before chdir, so a relative LIBRARY path
   counts from the starting directory, while the file names used later count from WORKDIR. WORKDIR
   must hold no report.out beforehand, or the check after the refused call fails. */
typedef int32_t (*entry_fn)(int32_t, int32_t);

static int write_file(const char* name, const char* text) {
  FILE* f = fopen(name, "wb");
  if (!f) return 0;
  fputs(text, f);
  fclose(f);
  return 1;
}

static int exists(const char* name) {
  struct stat st;
  return stat(name, &st) == 0;
}

static int fail(const char* what) {
  fprintf(stderr, "host test failed: %s\n", what);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: host LIBRARY WORKDIR");
  void* lib = dlopen(argv[1], RTLD_NOW);
  if (!lib) return fail(dlerror());
  entry_fn entry = (entry_fn)dlsym(lib, "IKORVEN");
  if (!entry) return fail("IKORVEN is not exported");
  if (chdir(argv[2]) != 0) return fail("cannot enter the work directory");

  /* A wrong pair touches nothing: not even a NAMES.dat that is there is read. */
  if (entry(1, 2) != KORVEN_RESULT_REFUSED) return fail("wrong pair not refused");
  if (exists("report.out")) return fail("wrong pair created a file");

  if (!write_file("input.dat",
                  "Host wall\r\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\r\n"
                  "4 12.0 5.0 0.001 0.0 12.0 48.0 0 0 0 0\r\n0\r\n"))
    return fail("cannot write input");
  const char* outputs[] = {"report.out", "plot.plt", "monitor.mon", "py.tmp", "ep.tmp"};
  for (int i = 0; i < 5; ++i)
    if (!write_file(outputs[i], "")) return fail("cannot create output");
  if (!write_file("NAMES.dat",
                  "host 1.0\r\n\r\n\r\n0\r\ninput.dat\r\nreport.out\r\nplot.plt\r\n"
                  "monitor.mon\r\npy.tmp\r\nep.tmp\r\n"))
    return fail("cannot write NAMES.dat");

  if (entry(KORVEN_ARG_FIRST, KORVEN_ARG_SECOND) != KORVEN_RESULT_RUN) return fail("run failed");
  FILE* f = fopen("report.out", "rb");
  if (!f) return fail("no report");
  /* One byte is kept back from fread for the terminator that strcmp needs, so at most 65535 bytes
     of the report are examined. */
  static char buf[1 << 16];
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = '\0';
  const char* end = "     END OF ANALYSIS                             \r\n";
  /* The length test comes first: with a shorter report, buf + n - strlen(end) would point before
     the buffer. */
  if (n < strlen(end) || strcmp(buf + n - strlen(end), end) != 0)
    return fail("report does not end with END OF ANALYSIS");
  dlclose(lib);
  printf("host test passed\n");
  return 0;
}
