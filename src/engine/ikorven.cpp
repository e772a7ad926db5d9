#include "korven/korven.h"

extern "C" KORVEN_EXPORT int32_t KORVEN_CALL IKORVEN(int32_t first, int32_t second) {
  if (first != KORVEN_ARG_FIRST || second != KORVEN_ARG_SECOND) return KORVEN_RESULT_REFUSED;
  return KORVEN_RESULT_RUN;
}
