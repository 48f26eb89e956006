#pragma once

// A program never ends without a word. Whatever ends it other than its own way out leaves one
// line on stderr naming the program and why: an exception nothing caught (std::terminate), a
// fatal signal (the default action then follows, so the exit status and any core dump are what
// they would have been), a signal asking it to stop, or Qt quitting on its own (the last window
// closed) before the program said it was over.

#include <exception>
#include <string>

namespace toolkit {

// Installs the watch once; later calls only change the name (an empty one keeps the name given
// before, else takes the application's). Qt's quitting is watched from the first call that finds
// the application made. Each call starts the watch afresh: an end noted before it is forgotten.
// prepareApplication calls it, so a program calls it itself only to be watched from earlier on.
void watchForSilentEnds(const std::string& programName);

// The program ends on its own terms from here on: Qt quitting then says nothing.
void noteProgramEnding();

// "<program>: <text>" as one line on stderr.
void tellOnStderr(const std::string& text);

// Why std::terminate ends the program, from the exception in hand if there is one.
std::string describeException(const std::exception_ptr& failure);

} // namespace toolkit
