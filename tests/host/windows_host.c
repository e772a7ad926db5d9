/* A Windows host program, written as a real client of korven.dll is: it writes
   NAMES.dat with Windows paths (drive letter, backslashes, CR LF) and empty output
   files, loads the library with LoadLibrary, finds IKORVEN by its plain name and
   calls it through a __stdcall pointer.

     korven_host DLL check WORKDIR        the host checks: refused pairs, a run, a run stop
     korven_host DLL run WORKDIR INPUT    runs INPUT, writing NAME.out/.plt/.mon in WORKDIR
     korven_host DLL stop WORKDIR         (child of check) a run that ends in a run stop

   WORKDIR and INPUT are absolute Windows paths with a drive letter. Exit status 0
   when every check passed; a run stop ends the process with its stop code. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "korven/korven.h"

/* How a host declares the entry point it looks up at run time. */
typedef int32_t(__stdcall* ikorven_fn)(int32_t first, int32_t second);

enum { kPath = MAX_PATH + 64 };

/* The stop code of the run-stop input below, and the exit status of a child whose
   call returned after all. */
enum { kStopCode = 1, kReturnedAfterStop = 77 };

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "host check failed: %s\n", what);
    ++failures;
  }
}

static int fatal(const char* what) {
  fprintf(stderr, "host: %s (Windows error %lu)\n", what, (unsigned long)GetLastError());
  return 2;
}

/* ---- files ------------------------------------------------------------- */

static int write_file(const char* path, const char* text) {
  FILE* f = fopen(path, "wb");
  if (!f) return 0;
  const size_t n = strlen(text);
  const int ok = fwrite(text, 1, n, f) == n;
  return fclose(f) == 0 && ok;
}

/* The whole file, or NULL. The caller frees it. */
static char* read_file(const char* path, size_t* size) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  size_t cap = 1 << 16, n = 0, got;
  char* buf = malloc(cap + 1);
  while (buf && (got = fread(buf + n, 1, cap - n, f)) > 0) {
    n += got;
    if (n == cap) {
      char* bigger = realloc(buf, 2 * cap + 1);
      if (!bigger) free(buf);
      buf = bigger;
      cap *= 2;
    }
  }
  fclose(f);
  if (!buf) return NULL;
  buf[n] = '\0';
  if (size) *size = n;
  return buf;
}

static int file_equals(const char* path, const char* text) {
  char* got = read_file(path, NULL);
  const int same = got && strcmp(got, text) == 0;
  free(got);
  return same;
}

static int file_exists(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

static int count_files(const char* dir) {
  char pattern[kPath];
  snprintf(pattern, sizeof pattern, "%s\\*", dir);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(pattern, &found);
  if (h == INVALID_HANDLE_VALUE) return -1;
  int n = 0;
  do {
    if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0) ++n;
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return n;
}

static int make_dir(const char* path) {
  return CreateDirectoryA(path, NULL) || GetLastError() == ERROR_ALREADY_EXISTS;
}

static int is_windows_path(const char* p) {
  return ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':' &&
         p[2] == '\\';
}

/* ---- the run-control file ---------------------------------------------- */

/* The six files of a run, by absolute path. */
struct run_files {
  char input[kPath], report[kPath], plot[kPath], monitor[kPath], py[kPath], pressure[kPath];
};

static void name_outputs(struct run_files* f, const char* dir, const char* name) {
  snprintf(f->report, kPath, "%s\\%s.out", dir, name);
  snprintf(f->plot, kPath, "%s\\%s.plt", dir, name);
  snprintf(f->monitor, kPath, "%s\\%s.mon", dir, name);
  snprintf(f->py, kPath, "%s\\%s.pyc", dir, name);
  snprintf(f->pressure, kPath, "%s\\%s.epr", dir, name);
}

/* The engine opens every file as an existing one: the host creates them. */
static int create_outputs(const struct run_files* f, const char* content) {
  return write_file(f->report, content) && write_file(f->plot, content) &&
         write_file(f->monitor, content) && write_file(f->py, content) &&
         write_file(f->pressure, content);
}

static int write_names(const char* dir, const struct run_files* f) {
  char path[kPath], text[8 * kPath];
  snprintf(path, sizeof path, "%s\\NAMES.dat", dir);
  snprintf(text, sizeof text,
           "korven host 1.0\r\n\r\n\r\n0\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n", f->input,
           f->report, f->plot, f->monitor, f->py, f->pressure);
  return write_file(path, text);
}

/* ---- the report -------------------------------------------------------- */

/* Line `index` (from 0) of a CR LF text, without its line end, into `line`. */
static int nth_line(const char* text, int index, char* line, size_t cap) {
  const char* p = text;
  for (int i = 0; i < index; ++i) {
    p = strstr(p, "\r\n");
    if (!p) return 0;
    p += 2;
  }
  const char* end = strstr(p, "\r\n");
  if (!end) return 0;
  const size_t n = (size_t)(end - p);
  if (n >= cap) return 0;
  memcpy(line, p, n);
  line[n] = '\0';
  return 1;
}

static int line_is(const char* text, int index, const char* expected) {
  char line[2 * kPath];
  if (!nth_line(text, index, line, sizeof line)) return 0;
  if (strcmp(line, expected) != 0) {
    fprintf(stderr, "line %d: got      '%s'\n        expected '%s'\n", index + 1, line, expected);
    return 0;
  }
  return 1;
}

/* Every line ends with CR LF: no bare LF, no CR that does not end a line. */
static int lines_end_in_crlf(const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return 0;
    if (text[i] == '\r' && (i + 1 == n || text[i + 1] != '\n')) return 0;
  }
  return n == 0 || (n >= 2 && text[n - 1] == '\n');
}

static int ends_with(const char* text, size_t n, const char* tail) {
  const size_t t = strlen(tail);
  return n >= t && memcmp(text + n - t, tail, t) == 0;
}

static const char kEndOfAnalysis[] = "     END OF ANALYSIS                             \r\n";

/* The report's file lines (lines 11 to 14 of the frame): the input's drive and
   directory, then the names and extensions of input, report and plot file. */
static void check_file_lines(const char* report, const struct run_files* f) {
  const char* in_name = strrchr(f->input, '\\') + 1;
  char expected[2 * kPath];
  snprintf(expected, sizeof expected, "     Path to file locations      : %.*s",
           (int)(in_name - f->input), f->input);
  check(line_is(report, 10, expected), "the path line holds the input's drive and directory");
  snprintf(expected, sizeof expected, "     Name of input data file     : %s", in_name);
  check(line_is(report, 11, expected), "the input line holds its name and extension");
  snprintf(expected, sizeof expected, "     Name of output file         : %s",
           strrchr(f->report, '\\') + 1);
  check(line_is(report, 12, expected), "the output line holds the report's name");
  snprintf(expected, sizeof expected, "     Name of plot output file    : %s",
           strrchr(f->plot, '\\') + 1);
  check(line_is(report, 13, expected), "the plot line holds the plot file's name");
}

/* ---- the checks -------------------------------------------------------- */

/* A short wall with nothing on it: the smallest problem that runs to the end. */
static const char kSmallProblem[] =
    "Host wall\r\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\r\n"
    "4 12.0 5.0 0.001 0.0 12.0 48.0 0 0 0 0\r\n0\r\n";

/* An English sheet pile wall whose excavation level (400 in) lies below the soil
   (0 to 300 in): no sublayer starts at it, and the run stops with code 1. */
static const char kExcavationBelowSoil[] =
    "Excavation below the soil\r\n"
    "1 0 1 1 0 2 0 0 1 0 0 0 0 0 0\r\n"
    "20 12.0 5.0 0.001 120.0 12.0 240.0 50 0 0 0\r\n"
    "0.0 20.0 1\r\n"
    "0 0 0 0\r\n"
    "'PZ-27 SHEET PILE'\r\n"
    "15.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\r\n"
    "0.0 0.0 0.0 184.2 0.0 0.0 0.0 0.0 29.0E6 0.0 0.0 0\r\n"
    "0 0 0.0 0 0 0 0 0 0\r\n"
    "'NONE'\r\n"
    "0 0\r\n"
    "0\r\n"
    "0\r\n"
    "400 12 12 1000 1000 1 1 0 0\r\n"
    "0 0 0 0 0 0\r\n"
    "0\r\n"
    "1 1 0\r\n"
    "4 0 300\r\n"
    "0.07 0 30 0 100 0\r\n"
    "0.07 0 30 0 100 0\r\n"
    "0\r\n";

static const char kSentinel[] = "left by the host\r\n";

/* Pairs other than the agreed one: each returns 1 and touches no file, not even
   through a complete NAMES.dat that is there to be read. */
static void check_refused_pairs(ikorven_fn ikorven, const char* work) {
  static const int32_t pairs[][2] = {{0, 0},
                                     {KORVEN_ARG_SECOND, KORVEN_ARG_FIRST},
                                     {KORVEN_ARG_FIRST, KORVEN_ARG_SECOND + 1},
                                     {KORVEN_ARG_FIRST - 1, KORVEN_ARG_SECOND},
                                     {-KORVEN_ARG_FIRST, -KORVEN_ARG_SECOND},
                                     {INT32_MIN, INT32_MAX}};
  char dir[kPath];
  snprintf(dir, sizeof dir, "%s\\refused", work);
  struct run_files f;
  snprintf(f.input, kPath, "%s\\wall.dat", dir);
  name_outputs(&f, dir, "wall");
  if (!make_dir(dir) || !SetCurrentDirectoryA(dir) || !write_file(f.input, kSmallProblem) ||
      !create_outputs(&f, kSentinel) || !write_names(dir, &f)) {
    check(0, "cannot prepare the refused-pair directory");
    return;
  }
  const int before = count_files(dir);
  for (size_t i = 0; i < sizeof pairs / sizeof pairs[0]; ++i) {
    check(ikorven(pairs[i][0], pairs[i][1]) == KORVEN_RESULT_REFUSED, "a wrong pair returns 1");
  }
  check(count_files(dir) == before, "a wrong pair creates no file");
  const char* outputs[] = {f.report, f.plot, f.monitor, f.py, f.pressure};
  for (int i = 0; i < 5; ++i)
    check(file_equals(outputs[i], kSentinel), "a wrong pair writes no file");
  check(file_equals(f.input, kSmallProblem), "a wrong pair leaves the input alone");
}

/* The agreed pair runs the problem: 0, a complete report with the file lines of
   these Windows paths, CR LF line ends, and the monitor file closed as well. */
static void check_run(ikorven_fn ikorven, const char* work) {
  char dir[kPath];
  snprintf(dir, sizeof dir, "%s\\run", work);
  struct run_files f;
  snprintf(f.input, kPath, "%s\\host wall.dat", dir);
  name_outputs(&f, dir, "host wall");
  if (!make_dir(dir) || !SetCurrentDirectoryA(dir) || !write_file(f.input, kSmallProblem) ||
      !create_outputs(&f, "") || !write_names(dir, &f)) {
    check(0, "cannot prepare the run directory");
    return;
  }
  check(ikorven(KORVEN_ARG_FIRST, KORVEN_ARG_SECOND) == KORVEN_RESULT_RUN,
        "the agreed pair returns 0");
  size_t n = 0;
  char* report = read_file(f.report, &n);
  check(report != NULL && n > 0, "the report was written");
  if (report) {
    check(lines_end_in_crlf(report, n), "report lines end in CR LF");
    check(ends_with(report, n, kEndOfAnalysis), "the report ends with END OF ANALYSIS");
    check_file_lines(report, &f);
  }
  free(report);
  char* monitor = read_file(f.monitor, &n);
  check(monitor && ends_with(monitor, n, kEndOfAnalysis), "the monitor ends with END OF ANALYSIS");
  free(monitor);
}

/* A run stop ends the host process with the stop code, after closing every file
   with what was written to it. It runs in a child, as it ends its process. */
static void check_run_stop(const char* dll, const char* work) {
  char dir[kPath], self[kPath], command[4 * kPath], err_path[kPath];
  snprintf(dir, sizeof dir, "%s\\stop", work);
  snprintf(err_path, sizeof err_path, "%s\\stop-stderr.txt", work);
  if (!GetModuleFileNameA(NULL, self, sizeof self)) {
    check(0, "cannot name the host program");
    return;
  }
  snprintf(command, sizeof command, "\"%s\" \"%s\" stop \"%s\"", self, dll, dir);

  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE err = CreateFileA(err_path, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = err;
  PROCESS_INFORMATION pi;
  if (err == INVALID_HANDLE_VALUE ||
      !CreateProcessA(self, command, NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) {
    check(0, "cannot start the run-stop child");
    if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
    return;
  }
  CloseHandle(err);
  DWORD code = 0;
  const int ended = WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(pi.hProcess, 124);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  check(ended, "the run-stop child ended");
  if (code != kStopCode) fprintf(stderr, "run-stop child exit code %lu\n", (unsigned long)code);
  check(code == kStopCode, "a run stop ends the host with its stop code");

  char path[kPath];
  snprintf(path, sizeof path, "%s\\returned.txt", dir);
  check(!file_exists(path), "IKORVEN does not return after a run stop");
  char* text = read_file(err_path, NULL);
  check(text && (strcmp(text, "1\r\n") == 0 || strcmp(text, "1\n") == 0),
        "the stop code is the one line on standard error");
  free(text);
  snprintf(path, sizeof path, "%s\\stop.out", dir);
  size_t n = 0;
  char* report = read_file(path, &n);
  check(report && strstr(report, "WALL INFORMATION") != NULL,
        "the report keeps what was written before the stop");
  check(report && strstr(report, "END OF ANALYSIS") == NULL,
        "a run stop writes no END OF ANALYSIS");
  check(report && lines_end_in_crlf(report, n), "the report was closed on a whole line");
  free(report);
}

/* The child of check_run_stop: a host whose run stops. */
static int run_stop_child(ikorven_fn ikorven, const char* dir) {
  struct run_files f;
  snprintf(f.input, kPath, "%s\\stop.dat", dir);
  name_outputs(&f, dir, "stop");
  if (!make_dir(dir) || !SetCurrentDirectoryA(dir) || !write_file(f.input, kExcavationBelowSoil) ||
      !create_outputs(&f, "") || !write_names(dir, &f))
    return fatal("cannot prepare the run-stop directory");
  ikorven(KORVEN_ARG_FIRST, KORVEN_ARG_SECOND);
  write_file("returned.txt", "");
  return kReturnedAfterStop;
}

/* Runs one input data file, outputs named after it in `dir`, and checks the call
   and the report's file lines. */
static int run_input(ikorven_fn ikorven, const char* dir, const char* input) {
  struct run_files f;
  snprintf(f.input, kPath, "%s", input);
  char name[kPath];
  snprintf(name, sizeof name, "%s", strrchr(input, '\\') + 1);
  char* dot = strrchr(name, '.');
  if (dot) *dot = '\0';
  name_outputs(&f, dir, name);
  if (!make_dir(dir) || !SetCurrentDirectoryA(dir) || !create_outputs(&f, "") ||
      !write_names(dir, &f))
    return fatal("cannot prepare the output directory");
  check(ikorven(KORVEN_ARG_FIRST, KORVEN_ARG_SECOND) == KORVEN_RESULT_RUN, "the run returns 0");
  size_t n = 0;
  char* report = read_file(f.report, &n);
  check(report != NULL && n > 0, "the report was written");
  if (report) {
    check(lines_end_in_crlf(report, n), "report lines end in CR LF");
    check_file_lines(report, &f);
  }
  free(report);
  return failures ? 1 : 0;
}

int main(int argc, char** argv) {
  if (argc < 4 || !is_windows_path(argv[3]) || (strcmp(argv[2], "run") == 0 && argc < 5)) {
    fprintf(stderr,
            "usage: korven_host DLL check|stop WORKDIR\n"
            "       korven_host DLL run WORKDIR INPUT\n"
            "(WORKDIR and INPUT absolute Windows paths)\n");
    return 64;
  }
  const char* dll = argv[1];
  const char* mode = argv[2];
  const char* work = argv[3];

  HMODULE library = LoadLibraryA(dll);
  if (!library) return fatal("LoadLibrary cannot load the library");
  /* GetProcAddress returns a generic function pointer; the host knows its type. */
  ikorven_fn ikorven = (ikorven_fn)(void (*)(void))GetProcAddress(library, "IKORVEN");
  if (!ikorven) return fatal("GetProcAddress finds no IKORVEN");

  if (strcmp(mode, "stop") == 0) return run_stop_child(ikorven, work);
  if (strcmp(mode, "run") == 0) {
    if (!is_windows_path(argv[4])) return fatal("INPUT is not an absolute Windows path");
    return run_input(ikorven, work, argv[4]);
  }
  if (strcmp(mode, "check") != 0) return fatal("unknown mode");

  check(
      GetProcAddress(library, "IKORVEN@8") == NULL && GetProcAddress(library, "_IKORVEN@8") == NULL,
      "the decorated name is not exported");
  if (!make_dir(work)) return fatal("cannot create WORKDIR");
  check_refused_pairs(ikorven, work);
  check_run(ikorven, work);
  check_run_stop(dll, work);
  FreeLibrary(library);
  if (failures) {
    fprintf(stderr, "host: %d check(s) failed\n", failures);
    return 1;
  }
  printf("host checks passed\n");
  return 0;
}
