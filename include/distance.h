/*
 * distance.h - the C interface of the distance library.
 *
 * The library keeps a one-dimensional battle map (the "distance line") for
 * a fight played in an IRC channel. A host program calls one export per
 * command a user gives in a channel and sends the reply line it gets back
 * to the IRC server. All text is bytes in Shift-JIS (code page 932).
 *
 * Command text: a writable, NUL-terminated string of three words separated
 * by spaces: the asking user's nick, the channel, and the argument word (the
 * user's command and its arguments, separated by commas). The library cuts
 * the text in place (the space ending each word becomes a NUL), so its
 * content after a call is unspecified. Anything after the third word is
 * ignored. A text of fewer than three words, or a null pointer, produces an
 * empty reply and touches nothing.
 *
 * Reply buffer: at least DISTANCE_REPLY_SIZE (4096) bytes owned by the host.
 * Every export but Save writes exactly one NUL-terminated IRC command line
 * into it, without a line terminator: "TOPIC <channel> <line>" for commands
 * that edit the line, "NOTICE <channel> ..." for the two queries. A reply
 * that would not fit is written as the empty string.
 *
 * The line store: Save records a channel's topic in distance.ini in the
 * store's folder; every command except Set reads the channel's line from
 * there. No command writes the store: the host sends the TOPIC reply to the
 * server and hands the topic that comes back to Save.
 *
 * The store's folder is the host's current directory. On POSIX systems a
 * host may name another folder without changing its current directory: when
 * the environment variable DISTANCE_STORE_DIR is set and not empty, the
 * store is distance.ini in the folder it names. Its value must be an
 * absolute path; a relative one, or a folder that does not exist, makes the
 * store unavailable (commands read no line, Save writes nothing), so a line
 * is never read from or written to a folder that depends on where the host
 * stands. The variable is read on every call, so set it before the first
 * call and not while other threads call the library (setenv is not safe
 * beside other threads). The Windows DLL always uses the current directory.
 *
 * Every export runs to completion on the caller's thread, keeps no state
 * between calls, and never lets an exception or error escape.
 */
#ifndef DISTANCE_H
#define DISTANCE_H

#if defined(_WIN32)
#define DISTANCE_CALL __cdecl
#if defined(DISTANCE_BUILDING)
#define DISTANCE_API __declspec(dllexport)
#else
#define DISTANCE_API __declspec(dllimport)
#endif
#else
#define DISTANCE_CALL
#define DISTANCE_API __attribute__((visibility("default")))
#endif

/* The size of the reply buffer every command export expects. */
#define DISTANCE_REPLY_SIZE 4096

/* The verbs a reply line starts with: "TOPIC <channel> <line>" for the
 * commands that edit the line, "NOTICE <channel> <text>" for the queries. */
#define DISTANCE_REPLY_TOPIC "TOPIC"
#define DISTANCE_REPLY_NOTICE "NOTICE"

/* The file, in the store's folder, where Save keeps each channel's line
 * and every command but Set reads it from. */
#define DISTANCE_STORE_FILE "distance.ini"
/* The environment variable that names the store's folder on POSIX systems
 * (an absolute path); unset or empty: the current directory. */
#define DISTANCE_STORE_DIR_VARIABLE "DISTANCE_STORE_DIR"
/* The largest store file read on POSIX systems (64 MiB); a larger one
 * makes the store unavailable. */
#define DISTANCE_STORE_FILE_LIMIT (64L * 1024 * 1024)

/* The direction word Move reads as "towards the start of the line": "#左"
 * in Shift-JIS. Any other word moves towards the end. */
#define DISTANCE_LEFT_WORD "\x23\x8D\xB6"

#ifdef __cplusplus
extern "C" {
#endif

/* Function types for hosts that resolve the exports at run time. */
typedef void(DISTANCE_CALL *DistanceSaveFunction)(char *commandText);
typedef void(DISTANCE_CALL *DistanceCommandFunction)(char *commandText,
                                                      char *replyBuffer);

/*
 * Save: records the channel's topic as its stored line.
 * Words: any word (the setter), the channel, the topic's first word.
 * A topic that holds "-" or "/" (a line of characters who all stand
 * together, "A/B" or "[A/B]", holds no "-") is stored as it is; any other
 * topic (a lone label, ordinary text, or none) removes the channel's line.
 * Channels or topics that could break the store file (CR, LF, "=", a
 * leading "[" or ";", or white space at either end of the channel; CR or LF
 * in the topic) are not stored. A failed write keeps the old file intact,
 * and a completed one is flushed to disk with its folder.
 * Quotation marks: reading a value takes one pair of matching quotation
 * marks off it, so a line that starts and ends with the same mark (" or ')
 * is written inside one more pair and reads back whole.
 * Length: a line is read back through a 4096-byte buffer, so a line longer
 * than 4095 bytes (4094 in quotation marks) is not stored; the channel
 * keeps the line it had.
 * On POSIX systems a distance.ini that is no regular file (a FIFO, a
 * device, a folder), or is larger than 64 MiB, makes the store unavailable:
 * commands read no line and Save writes nothing. See distance.ini(5).
 * Example: "gm #room A-5m-B"  -> distance.ini holds #room=A-5m-B
 * Example: "gm #room "A"-5m-"B""  -> distance.ini holds #room=""A"-5m-"B""
 */
DISTANCE_API void DISTANCE_CALL Save(char *commandText);

/*
 * Set: publishes the line given after the first comma, in normal form.
 * Example: "gm #room x,A-0m-B-3m-C"  -> "TOPIC #room A/B-3m-C"
 */
DISTANCE_API void DISTANCE_CALL Set(char *commandText, char *replyBuffer);

/*
 * Move: direction,metres,label. Moves the label (default: the first two
 * bytes of the nick) along the stored line; the direction word "#左"
 * (bytes 23 8D B6) moves towards the start, any other towards the end.
 * A move that would put the label outside the 32-bit range, or more than
 * 2147483647 m from another label, leaves the line unchanged (the text of a
 * line could not carry it); the reply is then the line as it was.
 * Example: stored A-10m-B, "gm #room go,15,A"  -> "TOPIC #room B-5m-A"
 */
DISTANCE_API void DISTANCE_CALL Move(char *commandText, char *replyBuffer);

/*
 * Add: word,position,label. Adds the label at the position in metres from
 * the first entry of the stored line, behind whatever stands there. A
 * position more than 2147483647 m from another label leaves the line
 * unchanged, as for Move.
 * Example: stored A-10m-B, "gm #room x,5,C"  -> "TOPIC #room A-5m-C-5m-B"
 */
DISTANCE_API void DISTANCE_CALL Add(char *commandText, char *replyBuffer);

/*
 * Delete: word,label. Takes the first entry of the label off the line.
 * Example: stored A-10m-B-5m-C, "gm #room x,B"  -> "TOPIC #room A-15m-C"
 */
DISTANCE_API void DISTANCE_CALL Delete(char *commandText, char *replyBuffer);

/*
 * Dist: word,label,label. Answers the distance between two labels
 * (0 when either is missing) as "NOTICE <channel> 距離:<n>m" (Shift-JIS).
 * Example: stored A-5m-B-10m-C, "pc #room x,A,C"
 *          -> "NOTICE #room \x8B\x97\x97\xA3:15m"
 */
DISTANCE_API void DISTANCE_CALL Dist(char *commandText, char *replyBuffer);

/*
 * Range: word,metres,label. Lists the labels within that many metres of
 * the label as "NOTICE <channel> 範囲:<a>,<b>,..." (Shift-JIS).
 * Example: stored A-5m-B-10m-C, "pc #room x,5,B"
 *          -> "NOTICE #room \x94\xCD\x88\xCD:A,B"
 */
DISTANCE_API void DISTANCE_CALL Range(char *commandText, char *replyBuffer);

/*
 * Melee: word,target,actor. Puts the actor, with everyone already in melee
 * with it, into one melee group with the target. Only they move: on a line
 * where the actor's group cannot be told apart (one of its labels repeated, a "]"
 * that no "[" opens) the line is left unchanged.
 * Example: stored P-5m-T-5m-A, "gm #room m,T,A"  -> "TOPIC #room P-5m-[T/A]"
 */
DISTANCE_API void DISTANCE_CALL Melee(char *commandText, char *replyBuffer);

/*
 * Release: word,label. Breaks up the melee group the label stands in.
 * Example: stored P-5m-[T/U]-5m-Q, "gm #room r,T"  -> "TOPIC #room P-5m-T/U-5m-Q"
 */
DISTANCE_API void DISTANCE_CALL Release(char *commandText, char *replyBuffer);

#ifdef __cplusplus
}
#endif

#endif /* DISTANCE_H */
