#!/usr/bin/env bash
# Writes the seed corpora in fuzz/corpus/<fuzzer>/ from the line texts,
# command texts and store files that the library's tests use. Each seed is
# named by the SHA-1 of its bytes, as libFuzzer names corpus files, so
# running this again adds nothing twice. Arguments are printf %b strings.
set -euo pipefail
corpus=$(cd "$(dirname "$0")" && pwd)/corpus

seed() {
  local fuzzer=$1 bytes=$2 file
  mkdir -p "$corpus/$fuzzer"
  file=$(mktemp)
  printf '%b' "$bytes" >"$file"
  mv "$file" "$corpus/$fuzzer/$(sha1sum <"$file" | cut -c1-40)"
}

# Line texts: parsed as they are, and read as entry recipes.
lines=(
  'A-5m-B-3m-C' 'A/B-5m-C' 'A-0m-B' 'A-5m-[B/C]-2m-D' '[A/B]-5m-C' 'A-3m-B-0m-[C/D]-0m-E'
  'A-5m-[B-3m-C]-2m-D' 'A--5m---B-7-C' 'A-5m-[]-B' 'A-5m-B]' 'A-5m-B-C' 'A-m-B' 'A-+3m-B'
  '' '-A' 'A-' '-' 'A-5m-[B]-2m-C' '[' ']' 'A[]B' 'A-5x-B-5mm-C' 'A-99999999999-B'
  'A-2147483647m-B-5m-C' 'A-5m-[B/C\x81[]-2m-D' 'A-5m-\x83]' '\x81[/B' 'A[/B' 'A\x81-5m-B]'
  'X-10m-[A/B/C]-10m-Y' 'P-5m-[T/U]-5m-Q-5m-[A/B]' 'P-5m-X/[T/U]' 'A-5m-[[/B]/C]'
  'A-5m--2m-D' 'A--3m-B' '\x83\x5D\x83\x8B-3m-\x81\x5B\x81\x5B'
)
for line in "${lines[@]}"; do seed line_format "$line"; done
# Entry recipes: a position step byte, then the label; "\n" between entries.
seed line_format '\x00A\n\x05[\n\x00B\n\x00C\n\x00]\n\x02D'
seed line_format '\x80A\n\x7fB\n\x00[\n\x00C\n\x00]'
seed line_format '\x05A\n\xfdB\n\x00]\n\x00[\n\x00\x81\n\x00C'

# Command texts: one byte choosing the export (0 Set, 1 Move, 2 Add,
# 3 Delete, 4 Dist, 5 Range, 6 Melee, 7 Release, 8 Save), the stored line,
# a NUL, the command text.
commands=(
  '\x00\x00nick #ch x,A-5m-B' '\x00\x00nick #ch x,A-5m-B more words' '\x00\x00nick #ch x'
  '\x00\x00   nick   #ch    x,A-0m-B  ' '\x00\x00nick #ch x,A,B' '\x00\x00nick #ch'
  '\x00\x00nick\t#ch x,A y,A-1m-B' '\x00\x00n #ch x,[[[[]]]]]-[-]-/-/-//--['
  '\x01A-10m-B\x00gm #ch go,15,A' '\x01A-10m-B\x00gm #ch #\x8d\xb6,15,B'
  '\x01A-10m-B\x00gm #ch #\x8d\xb6,-2147483648,A' '\x01X-10m-[A/B/C]-10m-Y\x00gm #ch go,5,A'
  '\x01A-5m-[B-3m-C]-2m-D\x00gm #ch go,8,A' '\x01Bo-10m-Cy\x00Bob #ch go,5'
  '\x02A-10m-B\x00gm #ch x,5,C' '\x02A-10m-B\x00gm #ch x,5,Orc-1' '\x02A-10m-B\x00gm #ch x,5,\x83]'
  '\x02X-10m-[A/B]-10m-Y\x00gm #ch x,10,C' '\x02A-10m-B\x00gm #ch x,99999999999999999999,C'
  '\x03A-10m-B-5m-C\x00gm #ch x,B' '\x03X-10m-[A/B]-10m-Y\x00gm #ch x,]' '\x03Bo-10m-Cy\x00Bob #ch x'
  '\x04A-5m-B-10m-C\x00pc1 #ch x,A,C' '\x04A-5m-[B/C]-10m-D\x00pc1 #ch x,[,A'
  '\x04A-2147483647m-B-9m-C\x00pc1 #ch x,A,C' '\x04A-5m-pc-10m-C\x00pc1 #ch x,C,'
  '\x05A-5m-B-10m-C-3m-D\x00pc1 #ch x,10,C' '\x05A-5m-B-10m-C-3m-D\x00pc1 #ch x,-99999999999,B'
  '\x05A-5m-[B/C]-10m-D\x00pc1 #ch x,0,['
  '\x06P-5m-T-5m-A\x00gm #ch m,T,A' '\x06P-5m-[T/U]-5m-Q-5m-[A/B]\x00gm #ch m,Q,B'
  '\x06P-5m-[A/B]-4m-A-1m-T\x00gm #ch m,T,B' '\x06[T/U]-5m-A\x00gm #ch m,T,A'
  '\x06P-5m-T-5m-Ab\x00Abc #ch m,T'
  '\x07P-5m-[T/U/A]-5m-Q\x00gm #ch r,A' '\x07P-5m-[A/B]/[C/D]\x00gm #ch r,C'
  '\x07[A/B]-5m-[A/C]\x00gm #ch r,C' '\x07P-5m-[Ab/U]-5m-Q\x00Abc #ch r'
  '\x08\x00gm #ch A-5m-B' '\x08\x00gm #ch Welcome to the game' '\x08\x00gm #other gone'
  '\x08\x00gm #a=b X-9m-Y' '\x08\x00gm ;#a X-9m-Y' '\x08\x00gm #ch' '\x08\x00gm'
)
for command in "${commands[@]}"; do seed command_exports "$command"; done

# Store files: the channel, a NUL, the topic, a NUL, the file's content.
windows_file='; battle of the ford\r\n[Players]\r\nalice=fighter\r\n\r\n[DISTANCE]\r\n#old = "A-3m-B" \r\n#room=X-1m-Y\r\nnot a key line\r\n\r\n[Notes]\r\n#room=elsewhere\r\n'
stores=(
  "#room\\x00A-5m-B\\x00$windows_file" "#new\\x00N-2m-M\\x00$windows_file"
  "#room\\x00none\\x00$windows_file" "#ROOM\\x00C-1m-D\\x00[Distance]\\r\\n#room=A-5m-B\\r\\n"
  '#room\x00A-5m-B\x00' '#room\x00A-5m-B\x00[Distance]\n#room=old\n#hall=X-1m-Y'
  '#a\x00A-1m-B\x00[Distance]\r\n#a=A-1m-B\r\n[Other]\r\n#a=keep\r\n'
  '#a=b\x00X-9m-Y\x00[Distance]\r\n#a=A-1m-B\r\n' '[x]\x00X-9m-Y\x00[Distance]\r\n#a=A-1m-B\r\n'
  '#a\x00X-1m-Y\x00[Distance]\r\n#a=A-1m-B\r'
  '#q\x00"Red"-10m-"Blue"\x00[Distance]\r\n#q=old-1m-line\r\n' "#q\\x00'A'-5m-'B'\\x00"
  '#q\x00"A-5m-B\x00[Distance]\r\n#q="A-1m-B"\r\n' '#q\x00""-""\x00'
  '#a\x00\x90\xed-2m-D\x00\xef\xbb\xbf[Distance]\r\n#a=A-1m-B\r\n#j=\xe6\x88\xa6-1m-B\r\n'
  '#\x90\xed\x00C-2m-D\x00\xef\xbb\xbf; comment\r\n' '#a\x00X-1m-Y\x00\xef\xbb\xbf'
)
for store in "${stores[@]}"; do seed store_file "$store"; done

# IRC server output: one byte choosing the read size less one, then the
# bytes as a server sends them (lines with CR LF or a bare LF, tags, half
# lines, over-long lines, formatting and control characters).
irc=(
  '\x00:irc.example.net 001 distbot :Welcome distbot!~d@127.0.0.1\r\n'
  '\x07PING :irc.example.net\r\nPING :123 456\n'
  '\xff:irc.example.net 005 distbot TOPICLEN=490 CASEMAPPING=ascii -EXCEPTS NETWORK=A\\x20B :are supported\r\n'
  '\x10@time=12:00;x=a\\:b\\s\\\\ :alice!al@example.net PRIVMSG #room :!move,5 and on\r\n'
  '\x03:alice!a@h PRIVMSG #room :\x02!left,3,A\x02 \x034,12red\x0f \x04FF0000x\r\n'
  '\x01:mallory!m@h PRIVMSG #room :!set,\x1b]0;pwned\x07G-5m-H\r\n:m!m@h PRIVMSG #room :a\x00b\rc\r\n'
  '\x20:irc.example.net CAP * LS * :multi-prefix sasl=PLAIN,EXTERNAL\r\n:irc.example.net CAP * LS :server-time\r\nAUTHENTICATE +\r\n'
  '\x40:irc.example.net 332 distbot #room :A-5m-B\r\n:irc.example.net 366 distbot #room :End\r\n:irc.example.net 482 distbot #room :No\r\n'
  '\x05:a!b@c JOIN :#room\r\n:a!b@c TOPIC #room :\r\n:a!b@c KICK #room distbot :out\r\nERROR :Closing\r\n'
  '\x00   \r\n\r\n:\r\n@\r\n@a :\r\n:p\r\n:p :cmd :x\r\nCMD a  b   :c d \r\n'
  '\x02xxxxxxxxxxxxxxxxxxxx'
)
for line in "${irc[@]}"; do seed irc_line "$line"; done
seed irc_line "\\x7f$(printf 'PING :%0600d\\r\\n' 0)AFTER\\r\\n"
seed irc_line "\\x33@$(printf 't=%08200d' 0) PING :x\\r\\n"
