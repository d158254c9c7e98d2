// morvel-advanced: greets the user, then reads and answers real-number
// expressions ending with '=' until the input ends.
#include "advanced.h"

#include <cstdio>

int main()
{
    text_set texts;
    texts_load(&texts, console_encoding());
    return output_finish(stdout, advanced_run(stdin, stdout, &texts), &texts);
}
