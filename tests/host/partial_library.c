/* A stand-in library with only two of the nine exports, to show what a
   host says about a build that lacks the rest. */
#include "distance.h"

DISTANCE_API void DISTANCE_CALL Save(char *commandText) { (void)commandText; }

DISTANCE_API void DISTANCE_CALL Set(char *commandText, char *replyBuffer) {
  (void)commandText;
  replyBuffer[0] = '\0';
}
