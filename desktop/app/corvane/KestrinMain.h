#pragma once

namespace corvane {

struct GraphicalToolkit;

// The whole life of Kestrin, from the command line to exit, in the tray when `toolkit` is given and
// `wantsTray`, in the terminal otherwise. Answers the exit status.
int kestrinMain(int argc, char* argv[], const GraphicalToolkit* toolkit);

} // namespace corvane
