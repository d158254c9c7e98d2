// morvel, morvel-basic: reads one expression up to '#', prints its postfix
// form and its value.
#include "basic.h"

int main()
{
    text_set texts;
    texts_load(&texts, console_encoding());
    writer out;
    writer_init_fd(&out, 1);
    reader in;
    reader_init_fd(&in, 0, &out);
    return output_finish(&out, basic_run(&in, &out, &texts), &texts);
}
