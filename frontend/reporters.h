// The reports of a search in the protocol's form: UCI info lines, xboard thinking lines and
// the console's, the book move line and the currently searched move; the thinking output
// switch of xboard and the console.
#pragma once

#include "search/reporter.h"

// xboard and console: the thinking lines and the book line are printed (xboard "post";
// "nopost" turns them off, during a search too). UCI reports whatever it says.
extern bool g_post;

// The reporter of the protocol in use (g_protocol).
SearchReporter& ProtocolReporter();
