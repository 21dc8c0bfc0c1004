// kestrin-term: Kestrin in the terminal, and the commands for a running Kestrin. kestrin hands over to
// it when no display answers; it never links the toolkit, so a machine without a desktop carries none
// of it.

#include <corvane/KestrinMain.h>

int main(int argc, char* argv[]) {
    return corvane::kestrinMain(argc, argv, nullptr);
}
