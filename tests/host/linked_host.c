/* A Windows host linked with korven.dll's import library through korven.h: the
   loader finds IKORVEN when the program starts. A refused pair is enough to show
   that the call reaches the library (with both arguments) and comes back. */
#include <stdio.h>

#include "korven/korven.h"

int main(void) {
  const int32_t refused = IKORVEN(KORVEN_ARG_SECOND, KORVEN_ARG_FIRST);
  if (refused != KORVEN_RESULT_REFUSED) {
    fprintf(stderr, "linked host: a wrong pair returned %ld, not 1\n", (long)refused);
    return 1;
  }
  printf("linked host passed\n");
  return 0;
}
