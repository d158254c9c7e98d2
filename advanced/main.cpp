// morvel-advanced: greets the user, then reads and answers real-number
// expressions ending with '=' until the input ends.
#include "advanced.h"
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
    int status = advanced_run(&in, &out, &texts);
    line_editor_close(editor);
    return output_finish(&out, status, &texts);
}
