// morvel, morvel-basic: reads one expression up to '#', prints its postfix
// form and its value.
#include "basic.h"

#include <cstdio>

int main()
{
    text_set texts;
    texts_load(&texts, console_encoding());
    return output_finish(stdout, basic_run(stdin, stdout, &texts), &texts);
}
