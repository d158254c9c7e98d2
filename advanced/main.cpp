// morvel-advanced: greets the user, then reads and answers real-number
// expressions ending with '=' until the input ends.
#include "advanced.h"
#include "program.h"

int main(int argc, char **argv)
{
    return program_main(argc, argv, "morvel-advanced", calculator_kind::advanced,
                        text_advanced_help, advanced_run);
}
