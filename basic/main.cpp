// morvel, morvel-basic: reads one expression up to '#', prints its postfix
// form and its value.
#include "basic.h"
#include "line_editor.h"

int main()
{
    text_set texts;
    texts_load(&texts, console_encoding());
    writer out;
    writer_init_fd(&out, 1);
    reader in;
    reader_init_fd(&in, 0, &out);
    line_editor *editor = line_editor_open();
    reader_use_editor(&in, editor);
    int status = basic_run(&in, &out, &texts);
    line_editor_close(editor);
    return output_finish(&out, status, &texts);
}
