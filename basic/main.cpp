// morvel, morvel-basic: reads one expression up to '#', prints its postfix
// form and its value.
#include "basic.h"
#include "program.h"

int main(int argc, char **argv)
{
    const char *name = program_started_as(argv[0], "morvel-basic") ? "morvel-basic" : "morvel";
    return program_main(argc, argv, name, calculator_kind::basic, text_basic_help, basic_run);
}
