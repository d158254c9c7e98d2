// The advanced calculator at the console: the banner, a prompt before each
// expression, each operand and operator echoed as it comes out, the result
// line or the message that ends the expression, and the line feed at the
// end. Today's transcripts, byte for byte.
#pragma once

#include "events.h"
#include "iobuf.h"
#include "numbers.h"
#include "session.h"
#include "texts.h"

struct advanced_echo {
    console_session *session;  // its prompt, continuation label and Ctrl-C
    writer *out;
    const text_set *texts;
};

inline void listen(advanced_echo *echo, const number_read<double> &event)
{
    writer_put_char(echo->out, ' ');
    writer_put_real_written(echo->out, event.value, event.text, event.point, event.readable);
}

inline void listen(advanced_echo *echo, const operator_emitted &event)
{
    char *at = writer_room(echo->out, 2);
    at[0] = ' ';
    at[1] = static_cast<char>(event.op);
    echo->out->used += 2;
}

inline void advanced_put_text(advanced_echo *echo, text_id id)
{
    writer_put(echo->out, text_get(echo->texts, id));
}

inline void listen(advanced_echo *echo, const calculation_started &)
{
    advanced_put_text(echo, text_banner);
    session_set_continuation(echo->session, text_get(echo->texts, text_continuation));
    session_catch_interrupts(echo->session);
}

inline void listen(advanced_echo *echo, const expression_started &)
{
    advanced_put_text(echo, text_prompt);
    session_prompt(echo->session, text_get(echo->texts, text_label));
}

inline void listen(advanced_echo *echo, const expression_ended<double> &event)
{
    switch (event.how) {
    case expression_end::result:
        advanced_put_text(echo, text_converted);
        advanced_put_text(echo, text_advanced_result);
        writer_put_real(echo->out, event.result);
        break;
    case expression_end::dropped:
        writer_put_char(echo->out, '\n');  // the next prompt on a fresh line
        break;
    default:
        if (text_id id = end_texts_of(event.how).advanced; id != text_count)
            advanced_put_text(echo, id);
        break;
    }
}

inline void listen(advanced_echo *echo, const calculation_ended &event)
{
    if (event.at_rest)
        writer_put_char(echo->out, '\n');
}

inline bool still_listening(const advanced_echo *echo)
{
    return !echo->out->failed;
}
