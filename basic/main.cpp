// morvel, morvel-basic: reads one expression up to '#', prints its postfix
// form and its value.
#include "basic.h"
#include "program.h"

int main(int argc, char **argv)
{
    return program_main(argc, argv, MORVEL_PROGRAM, text_basic_help, basic_run);
}
