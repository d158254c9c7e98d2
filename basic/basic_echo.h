// The basic calculator at the console: a hint on standard error for a
// person at a terminal, the postfix form as it is made, then the result
// line or the message in its place. Today's transcripts, byte for byte.
#pragma once

#include "events.h"
#include "iobuf.h"
#include "numbers.h"
#include "session.h"
#include "texts.h"

#include <cstdint>
#include <cstdio>

struct basic_echo {
    console_session *session;  // whether a person types at a terminal, the continuation label
    writer *out;
    const text_set *texts;
};

inline void listen(basic_echo *echo, const calculation_started &)
{
    // A person at a terminal is told what to type: the program has no
    // prompt. A line that ends before the '#' gets the label of one that
    // goes on, so that more is seen to be wanted.
    if (session_at_terminal(echo->session))
        std::fputs(text_get(echo->texts, text_basic_hint).c_str(), stderr);
    session_set_continuation(echo->session, text_get(echo->texts, text_continuation));
    session_prompt(echo->session, {});
}

inline void listen(basic_echo *echo, const number_read<int32_t> &event)
{
    writer_put_char(echo->out, event.symbol);
}

inline void listen(basic_echo *echo, const operator_emitted &event)
{
    writer_put_char(echo->out, static_cast<char>(event.op));
}

inline text_id basic_message(expression_end how)
{
    return end_texts_of(how).basic;
}

// A malformed expression has its message in place of the result line.
inline void listen(basic_echo *echo, const conversion_ended &event)
{
    if (event.how != expression_end::result)
        writer_put(echo->out, text_get(echo->texts, basic_message(event.how)));
}

inline void listen(basic_echo *echo, const expression_ended<int32_t> &event)
{
    if (event.how != expression_end::result) {
        writer_put(echo->out, text_get(echo->texts, basic_message(event.how)));
        return;
    }
    writer_put(echo->out, text_get(echo->texts, text_basic_result));
    writer_put_int(echo->out, event.result);
}
