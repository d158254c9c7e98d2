#include "report.h"

#include <cstdio>

int output_finish(writer *out, int status, const text_set *texts)
{
    if (writer_flush(out) || out->fault_told)
        return status;
    std::fputs(text_get(texts, text_write_failed).c_str(), stderr);
    return 1;
}

int report_fault(writer *out, text_id id, const text_set *texts)
{
    // The message starts a line of its own: after the output's line, when
    // that was left open, and with no empty line before it otherwise.
    bool mid_line = writer_mid_line(out);
    writer_line_ended(out);
    if (mid_line)
        std::fputc('\n', stderr);
    std::fputs(text_get(texts, id).c_str(), stderr);
    out->fault_told = true;
    return 1;
}

int report_out_of_memory(writer *out, text_encoding encoding, text_id id)
{
    if (out != nullptr)
        writer_flush(out);
    char message[text_out_of_memory_room];
    size_t length = encode_text_into(text_utf8(id), encoding, message);
    std::fwrite(message, 1, length, stderr);
    return 1;
}
