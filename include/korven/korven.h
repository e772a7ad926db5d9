/* korven: analysis of flexible retaining walls. The library's one entry point. */
#ifndef KORVEN_KORVEN_H
#define KORVEN_KORVEN_H

#include <stdint.h>

#if defined(_WIN32)
#define KORVEN_CALL __stdcall
#if defined(KORVEN_BUILDING_LIBRARY)
#define KORVEN_EXPORT __declspec(dllexport)
#else
#define KORVEN_EXPORT __declspec(dllimport)
#endif
#else
#define KORVEN_CALL
#define KORVEN_EXPORT __attribute__((visibility("default")))
#endif

/* The argument pair agreed with the host. Any other pair is refused. */
#define KORVEN_ARG_FIRST 31416
#define KORVEN_ARG_SECOND 27183

/* Result codes of IKORVEN. */
#define KORVEN_RESULT_RUN 0      /* the run was carried out; see the output report */
#define KORVEN_RESULT_REFUSED 1  /* wrong argument pair; nothing was done */
#define KORVEN_RESULT_NO_FILES 2 /* NAMES.dat or a file it names could not be opened */

#ifdef __cplusplus
extern "C" {
#endif

/* Reads NAMES.dat from the working directory and runs every problem of the
   input data file it names. A run stop ends the process. */
KORVEN_EXPORT int32_t KORVEN_CALL IKORVEN(int32_t first, int32_t second);

#ifdef __cplusplus
}
#endif

#endif
