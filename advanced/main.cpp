// morvel-advanced: greets the user, then reads and answers real-number
// expressions ending with '=' until the input ends.
#include "advanced.h"

int main()
{
    text_set texts;
    texts_load(&texts, console_encoding());
    writer out;
    writer_init_fd(&out, 1);
    reader in;
    reader_init_fd(&in, 0, &out);
    return output_finish(&out, advanced_run(&in, &out, &texts), &texts);
}
