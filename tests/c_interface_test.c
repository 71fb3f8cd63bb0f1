/* The public header compiled as C, calling the shared library as a C host does. */
#include <stdio.h>
#include <string.h>

#include "distance.h"

/* Returns 0 on a match and 1 otherwise, so summing the results counts failures. */
static int Expect(const char *what, const char *reply, const char *expected) {
  if (strcmp(reply, expected) == 0) return 0;
  fprintf(stderr, "%s: got \"%s\", expected \"%s\"\n", what, reply, expected);
  return 1;
}

int main(void) {
  char reply[DISTANCE_REPLY_SIZE];
  char set[] = "gm #c-interface x,A-0m-B-3m-C";
  char save[] = "gm #c-interface A-10m-B";
  char move[] = "alice #c-interface go,5,A";
  int failures = 0;

  /* A zero distance joins its neighbours with "/", so "A-0m-B-3m-C" is published as "A/B-3m-C". */
  Set(set, reply);
  failures += Expect("Set", reply, "TOPIC #c-interface A/B-3m-C");
  /* Move reads the line Save stored, not Set's reply: going 5 from "A-10m-B" leaves "A-5m-B". */
  Save(save);
  Move(move, reply);
  failures += Expect("Move", reply, "TOPIC #c-interface A-5m-B");
  /* 2 is the number of Expect calls above. */
  printf("%d passed, %d failed\n", 2 - failures, failures);
  return failures == 0 ? 0 : 1;
}
