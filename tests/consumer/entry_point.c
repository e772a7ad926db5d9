/* Links the installed libkorven through korven.h and calls IKORVEN with an argument
   pair the library must refuse: it loads, and does nothing. */
#include <korven/korven.h>
#include <stdio.h>

int main(void) {
  int32_t result = IKORVEN(KORVEN_ARG_FIRST, KORVEN_ARG_SECOND + 1);
  if (result != KORVEN_RESULT_REFUSED) {
    fprintf(stderr, "entry_point: FAILED: IKORVEN gave %d for a wrong pair, not %d\n", (int)result,
            KORVEN_RESULT_REFUSED);
    return 1;
  }
  printf("entry_point: IKORVEN refuses a wrong argument pair\n");
  return 0;
}
