/* A program built against an installed distance library: it includes
   <distance.h>, links the library and prints the reply of one Set. */
#include <distance.h>
#include <stdio.h>

int main(void) {
  char text[] = "gm #room !set,A-5m-B";
  char reply[DISTANCE_REPLY_SIZE];
  Set(text, reply);
  puts(reply);
  return 0;
}
