// The operating-system layer under base/io: standard input and output, and (declared in io.h)
// sleeping and the clock. One file per platform implements it, chosen by the build.
#pragma once

#include <cstddef>
#include <string>

// A write beyond the file size limit fails with an error instead of ending the program.
void PrepareOutput();
// Makes standard output unbuffered; where input is not a terminal, an interrupt (SIGINT sent
// to the interface's process group) does not end the program.
void PrepareStandardStreams();
// True when standard output is a terminal (and not a pipe or a file).
bool StandardOutputIsTerminal();
// True when standard input can be read without waiting. Ends the program with status 1 when
// standard output reports an exceptional condition.
bool StandardInputReadable();
// Reads at most size bytes of what standard input has, waiting until there is something; the
// number of bytes, 0 at the end of input or on a read error.
size_t ReadStandardInput(char* buf, size_t size);
// Zeroed memory of the given size for a large table, or null when the system refuses it; where
// the system offers 2 MB pages, the table lies on them (random probes then rarely miss the
// address-translation cache). Released with ReleaseTable (null is ignored).
void* AllocateTable(size_t bytes);
void ReleaseTable(void* table);
// Runs fn(arg) and returns true, or false when a fault inside it (a bad memory access, an
// arithmetic trap, an abort) ended it early: a library reading damaged files is contained.
// Anything fn held when it faulted stays held; the caller must stop using what faulted.
bool RunContained(void (*fn)(void*), void* arg);
// Runs fn(arg) with standard output and standard error sent to a temporary file, and returns
// what was written there, so that a library's own messages can be reported as ours.
std::string CaptureOutput(void (*fn)(void*), void* arg);
