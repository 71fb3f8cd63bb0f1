/*
 * A 32-bit Windows host in miniature. It loads distance.dll at run time the
 * way IRC clients and bots do (LoadLibraryA, then GetProcAddress with the
 * nine plain names), calls every export through a helper that measures how
 * many bytes of arguments the callee itself took off the stack, and checks
 * each reply and the distance.ini the calls leave in the current directory.
 *
 * The exports are cdecl: the caller removes the arguments, so the callee
 * pops 0 bytes. A DLL built with stdcall exports would pop 4 bytes per
 * argument, and a host that declares them cdecl would then find its stack
 * off after every call. A stdcall function of this program shows that the
 * helper tells the two apart.
 *
 * Usage: win32_host_test [DLL]
 * The DLL defaults to distance.dll, found the way the loader finds it
 * (beside this program first). The program works in the current directory
 * and replaces the distance.ini there.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "distance.h"

#if !defined(__i386__)
#error "the stack measurement below is 32-bit x86 code"
#endif

/*
 * Calls `function` with `count` pointer arguments, pushed right to left as
 * both cdecl and stdcall expect, and returns the number of bytes of them
 * that the callee removed from the stack. The frame pointer restores the
 * stack afterwards, whatever the callee did with it.
 */
int MeasurePoppedBytes(void *function, int count, void *const *arguments);
__asm__(
    "  .text\n"
    "  .globl _MeasurePoppedBytes\n"
    "_MeasurePoppedBytes:\n"
    "  pushl %ebp\n"
    "  movl  %esp, %ebp\n"
    "  pushl %edi\n"
    "  movl  12(%ebp), %ecx\n" /* count */
    "  movl  16(%ebp), %edx\n" /* arguments */
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz    2f\n"
    "  decl  %ecx\n"
    "  pushl (%edx,%ecx,4)\n"
    "  jmp   1b\n"
    "2:\n"
    "  movl  %esp, %edi\n" /* the stack with the arguments on it */
    "  call  *8(%ebp)\n"
    "  movl  %esp, %eax\n"
    "  subl  %edi, %eax\n" /* how far the callee moved it */
    "  leal  -4(%ebp), %esp\n"
    "  popl  %edi\n"
    "  popl  %ebp\n"
    "  ret\n");

/* The control: a stdcall function of two pointers pops 8 bytes. */
static void __stdcall StdcallControl(char *first, char *second) {
  (void)first;
  (void)second;
}

/* Shift-JIS texts, each its own literal so that no \x escape runs on into
 * the hex digits of the text after it. */
#define LABEL_GOBU "\x83\x53\x83\x75"       /* ゴブ, a character's label */
#define CHANNEL_SENJOU "#\x90\xED\x8F\xEA"  /* #戦場, a channel name */
#define WORD_LEFT "#\x8D\xB6"               /* #左: Move towards the start */
#define WORD_RIGHT "#\x89\x45"              /* #右 */
#define WORD_ADD "#\x92\xC7\x89\xC1"        /* #追加 */
#define WORD_DELETE "#\x8D\xED\x8F\x9C"     /* #削除 */
#define WORD_DIST "#\x8B\x97\x97\xA3"       /* #距離 */
#define WORD_RANGE "#\x94\xCD\x88\xCD"      /* #範囲 */
#define WORD_MELEE "#\x90\xDA\x93\x47"      /* #接敵 */
#define WORD_RELEASE "#\x97\xA3\x92\x45"    /* #離脱 */
#define DIST_REPLY "\x8B\x97\x97\xA3:"      /* 距離: */
#define RANGE_REPLY "\x94\xCD\x88\xCD:"     /* 範囲: */

enum Export { kSave, kSet, kMove, kAdd, kDelete, kDist, kRange, kMelee, kRelease, kExportCount };

static const char *const kExportNames[kExportCount] = {
    "Save", "Set", "Move", "Add", "Delete", "Dist", "Range", "Melee", "Release"};

/*
 * One call as a host makes it. Command rows give the reply; Save rows give
 * the key lines of distance.ini afterwards, in file order, joined by "\n".
 * Commands never write the store, so after them the file must be unchanged.
 * Field 0 of each command holds the Japanese trigger word a user typed, as
 * the host passes it on; only Move reads it (#左 turns the direction).
 */
struct Call {
  enum Export function;
  const char *commandText;
  const char *expected;
};

static const struct Call kCalls[] = {
    {kSave, "gm #room A-10m-" LABEL_GOBU "-5m-C", "#room=A-10m-" LABEL_GOBU "-5m-C"},
    {kSet, "gm #room x,A-0m-B-3m-C", "TOPIC #room A/B-3m-C"},
    {kMove, "gm #room " WORD_LEFT ",5," LABEL_GOBU, "TOPIC #room A-5m-" LABEL_GOBU "-10m-C"},
    {kMove, "gm #room " WORD_RIGHT ",15,A", "TOPIC #room " LABEL_GOBU "-5m-A/C"},
    {kAdd, "gm #room " WORD_ADD ",4,D", "TOPIC #room A-4m-D-6m-" LABEL_GOBU "-5m-C"},
    {kDelete, "gm #room " WORD_DELETE "," LABEL_GOBU, "TOPIC #room A-15m-C"},
    {kDist, "gm #room " WORD_DIST ",A," LABEL_GOBU, "NOTICE #room " DIST_REPLY "10m"},
    {kRange, "gm #room " WORD_RANGE ",5," LABEL_GOBU, "NOTICE #room " RANGE_REPLY LABEL_GOBU ",C"},
    {kMelee, "gm #room " WORD_MELEE "," LABEL_GOBU ",C", "TOPIC #room A-10m-[" LABEL_GOBU "/C]"},
    {kSave, "gm #room A-10m-[" LABEL_GOBU "/C]", "#room=A-10m-[" LABEL_GOBU "/C]"},
    {kRelease, "gm #room " WORD_RELEASE ",C", "TOPIC #room A-10m-" LABEL_GOBU "/C"},
    {kSave, "gm " CHANNEL_SENJOU " X-3m-" LABEL_GOBU,
     "#room=A-10m-[" LABEL_GOBU "/C]\n" CHANNEL_SENJOU "=X-3m-" LABEL_GOBU},
    {kDist, "gm " CHANNEL_SENJOU " " WORD_DIST "," LABEL_GOBU ",X",
     "NOTICE " CHANNEL_SENJOU " " DIST_REPLY "3m"},
    {kSave, "gm #room Welcome", CHANNEL_SENJOU "=X-3m-" LABEL_GOBU},
    {kMove, "gm #room go,5,A", "TOPIC #room "},
};

/* Prints text with the bytes of Shift-JIS characters (and any control
 * bytes) as \xHH, so that the output reads the same in every terminal. */
static void PrintEscaped(const char *text) {
  for (const unsigned char *byte = (const unsigned char *)text; *byte != '\0'; ++byte) {
    if (*byte < 0x20 || *byte >= 0x7F) {
      printf("\\x%02X", *byte);
    } else {
      putchar(*byte);
    }
  }
}

/* The whole of distance.ini in the current directory ("" when there is
 * none), NUL-terminated; false when it does not fit the buffer. */
static BOOL ReadStoreFile(char *buffer, size_t size) {
  FILE *file = fopen("distance.ini", "rb");
  buffer[0] = '\0';
  if (file == NULL) return TRUE;
  size_t length = fread(buffer, 1, size - 1, file);
  BOOL whole = feof(file) && !ferror(file);
  fclose(file);
  buffer[length] = '\0';
  return whole;
}

/* The key lines of the file's text joined by "\n", or NULL when the file
 * holds a line that is neither a key, the [Distance] header nor empty. */
static const char *KeyLines(const char *fileText, char *keys, size_t size) {
  size_t used = 0;
  keys[0] = '\0';
  for (const char *line = fileText; *line != '\0';) {
    size_t length = strcspn(line, "\n");
    const char *next = line[length] == '\n' ? line + length + 1 : line + length;
    if (length > 0 && line[length - 1] == '\r') --length;
    if (length == 0 || (length == 10 && memcmp(line, "[Distance]", 10) == 0)) {
      line = next;
      continue;
    }
    if (memchr(line, '=', length) == NULL || used + length + 2 > size) return NULL;
    if (used > 0) keys[used++] = '\n';
    memcpy(keys + used, line, length);
    used += length;
    keys[used] = '\0';
    line = next;
  }
  return keys;
}

static int CheckStore(const char *expectedKeys) {
  static char fileText[16384], keys[16384];
  if (!ReadStoreFile(fileText, sizeof fileText)) {
    printf("  FAIL: distance.ini is larger than expected\n");
    return 1;
  }
  const char *found = KeyLines(fileText, keys, sizeof keys);
  if (found != NULL && strcmp(found, expectedKeys) == 0) return 0;
  printf("  FAIL: distance.ini holds \"");
  PrintEscaped(fileText);
  printf("\", expected the keys \"");
  PrintEscaped(expectedKeys);
  printf("\"\n");
  return 1;
}

/* Makes one call; returns the number of failures (0 or more). */
static int MakeCall(const struct Call *call, void *const exports[kExportCount]) {
  static char before[16384], after[16384];
  char text[512];
  char reply[DISTANCE_REPLY_SIZE];
  int failures = 0;

  /* The library cuts the command text in place: hand it a copy. */
  snprintf(text, sizeof text, "%s", call->commandText);
  memset(reply, 0x5A, sizeof reply);
  ReadStoreFile(before, sizeof before);

  void *arguments[2] = {text, reply};
  const int count = call->function == kSave ? 1 : 2;
  const int popped = MeasurePoppedBytes(exports[call->function], count, arguments);

  printf("%-7s popped %d  ", kExportNames[call->function], popped);
  PrintEscaped(call->commandText);
  if (call->function != kSave) {
    printf("  ->  ");
    if (memchr(reply, '\0', sizeof reply) != NULL) PrintEscaped(reply);
  }
  printf("\n");

  if (popped != 0) {
    printf("  FAIL: the callee popped %d bytes; a cdecl export pops none\n", popped);
    ++failures;
  }
  if (call->function == kSave) return failures + CheckStore(call->expected);

  if (memchr(reply, '\0', sizeof reply) == NULL) {
    printf("  FAIL: the reply is not NUL-terminated within %d bytes\n", DISTANCE_REPLY_SIZE);
    return failures + 1;
  }
  if (strcmp(reply, call->expected) != 0) {
    printf("  FAIL: expected \"");
    PrintEscaped(call->expected);
    printf("\"\n");
    ++failures;
  }
  ReadStoreFile(after, sizeof after);
  if (strcmp(before, after) != 0) {
    printf("  FAIL: the command changed distance.ini\n");
    ++failures;
  }
  return failures;
}

int main(int argc, char **argv) {
  const char *dllName = argc > 1 ? argv[1] : "distance.dll";
  void *exports[kExportCount];
  char loadedFrom[MAX_PATH] = "";
  int failures = 0;

  void *control[2] = {NULL, NULL};
  const int controlPopped = MeasurePoppedBytes((void *)StdcallControl, 2, control);
  printf("stdcall control popped %d bytes\n", controlPopped);
  if (controlPopped != 8) {
    printf("FAIL: a stdcall function of two pointers pops 8 bytes; the measurement is broken\n");
    return 1;
  }

  HMODULE library = LoadLibraryA(dllName);
  if (library == NULL) {
    printf("FAIL: LoadLibraryA(\"%s\"): error %lu\n", dllName, GetLastError());
    return 1;
  }
  GetModuleFileNameA(library, loadedFrom, sizeof loadedFrom);
  printf("loaded %s\n", loadedFrom);
  for (int i = 0; i < kExportCount; ++i) {
    exports[i] = (void *)GetProcAddress(library, kExportNames[i]);
    if (exports[i] == NULL) {
      printf("FAIL: GetProcAddress(\"%s\"): error %lu\n", kExportNames[i], GetLastError());
      ++failures;
    }
  }
  if (failures > 0) return 1;
  printf("resolved all %d exports by their plain names\n", kExportCount);

  /* Every run starts from an empty store. */
  if (!DeleteFileA("distance.ini") && GetLastError() != ERROR_FILE_NOT_FOUND) {
    printf("FAIL: cannot remove the old distance.ini: error %lu\n", GetLastError());
    return 1;
  }
  const int callCount = (int)(sizeof kCalls / sizeof kCalls[0]);
  for (int i = 0; i < callCount; ++i) failures += MakeCall(&kCalls[i], exports);

  if (!FreeLibrary(library)) {
    printf("FAIL: FreeLibrary: error %lu\n", GetLastError());
    ++failures;
  }
  printf("%d calls, %d failures\n", callCount, failures);
  return failures == 0 ? 0 : 1;
}
