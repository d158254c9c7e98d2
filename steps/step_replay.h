// The other method's tables of an expression: a listener that hears which
// symbols a calculator reads, from the actions of its own method, and works
// them out again by the other method, with the operations of core/ and the
// calculator's arithmetic, telling the step recorder what that method does.
// The calculator's run, its transcript and its diagnostics stay its own;
// only the tables follow the other method. A malformed expression stops
// where that method meets its fault, which may come sooner: the one pass
// divides as an operator leaves the stack, before the conversion would
// have met a ')' too many.
#pragma once

#include "apply.h"
#include "convert.h"
#include "events.h"
#include "stack.h"
#include "step_record.h"

#include <cstdint>
#include <vector>

template <typename T>
struct step_replay {
    step_recorder *recorder;
    step_pass method;       // one_pass or conversion: the tables' method
    operator_stack ops;     // both stacks are the replay's own; the
    link_stack<T> operands; // caller releases them
    std::vector<step_entry> postfix;  // a conversion's, for its evaluation
    std::vector<T> values;            // the postfix form's operands, in the arithmetic's type
    bool reading;           // the calculator's actions still read its expression
    bool over;              // the replay's expression has ended
    bool owed;              // and its end is still to be told, after the calculator's
    expression_end how;     // the end owed
    T result;
    bool found_heard;       // the calculator said where its fault was
    fault_found found;
    uint64_t at;            // the place of the symbol being dealt with
};

template <typename T>
void step_replay_start(step_replay<T> *replay, step_recorder *recorder, step_pass method)
{
    replay->recorder = recorder;
    replay->method = method;
    stack_init(&replay->ops);
    stack_init(&replay->operands);
    replay->reading = false;
    replay->over = true;
    replay->owed = false;
}

namespace replay_detail {

template <typename T>
void act(step_replay<T> *r, action_kind kind, int32_t symbol, int32_t taken = 0, T value = 0,
         std::string_view read = {})
{
    bool one_pass = r->method == step_pass::one_pass;
    listen(r->recorder, action_taken<T>{kind, symbol, r->at, &r->ops,
                                        one_pass ? &r->operands : nullptr, taken, value,
                                        expression_end::result, read});
}

// The replay's expression ends; the record is finished when the
// calculator's expression ends, so that its tables follow its transcript.
template <typename T>
void end(step_replay<T> *r, expression_end how, T result = 0)
{
    r->over = true;
    r->owed = true;
    r->how = how;
    r->result = result;
}

template <typename T>
void tell_end(step_replay<T> *r)
{
    if (!r->owed)
        return;
    r->owed = false;
    bool converting = r->recorder->record.pass == step_pass::conversion;
    if (converting)
        listen(r->recorder, conversion_ended{r->how, false});
    else
        listen(r->recorder, expression_ended<T>{r->how, r->result});
}

// An operator off the postfix form, or off the stack in the one pass,
// carried out; false when it has no value (a division by zero in
// integers), which ends the expression.
template <typename T>
bool apply(step_replay<T> *r, int32_t op)
{
    operator_applied<T> applied{op, apply_result::done, {}};
    applied.how = apply_operator(&r->operands, op, &applied.seen);
    listen(r->recorder, applied);
    if (applied.how == apply_result::done)
        return true;
    end(r, expression_end::division_by_zero);
    return false;
}

// What an operator that leaves the stack does in the replay's method.
// After a division by zero the stack is only emptied.
template <typename T>
auto leave(step_replay<T> *r)
{
    return [r](int32_t op) {
        if (r->over)
            return;
        if (r->method == step_pass::one_pass) {
            act(r, action_kind::operator_applied, op, op);
            apply(r, op);
        } else {
            act(r, action_kind::operator_emitted, op, op);
            listen(r->recorder, operator_emitted{op});
            r->postfix.push_back({op, 0, 0});
        }
    };
}

template <typename T>
void operand(step_replay<T> *r, const action_taken<T> &e)
{
    if (r->method == step_pass::one_pass) {
        act(r, action_kind::operand_pushed, e.symbol, 0, e.value, e.read);
        stack_push(&r->operands, e.value);
    } else {
        act(r, action_kind::operand_emitted, e.symbol, 0, e.value, e.read);
        listen(r->recorder, number_read<T>{e.value, static_cast<char>(e.symbol), e.read, 0, 0});
        r->postfix.push_back({0, static_cast<double>(e.value), 0});
        r->values.push_back(e.value);
    }
}

// The postfix form made, evaluated.
template <typename T>
void evaluate(step_replay<T> *r)
{
    link_stack<T> *operands = &r->operands;
    size_t next_value = 0;
    for (size_t i = 0; i < r->postfix.size(); i++) {
        int32_t op = r->postfix[i].op;
        T value = op != 0 ? 0 : r->values[next_value++];
        listen(r->recorder, action_taken<T>{op != 0 ? action_kind::operator_evaluated
                                                    : action_kind::operand_pushed,
                                            op, i, nullptr, operands, 0, value,
                                            expression_end::result, {}});
        if (op == 0)
            stack_push(operands, value);
        else if (!apply(r, op))
            return;
    }
    T result = 0;
    stack_get_top(operands, &result);
    listen(r->recorder, action_taken<T>{action_kind::result_returned, 0, r->postfix.size(),
                                        nullptr, operands, 0, result, expression_end::result,
                                        {}});
    end(r, expression_end::result, result);
}

// The end mark (the symbol read, '#' or '='): what is left on the stack
// leaves, then the end meets the bottom.
template <typename T>
void finish(step_replay<T> *r, int32_t mark)
{
    convert_finish(&r->ops, leave(r));
    if (r->over)
        return;
    if (r->method == step_pass::one_pass) {
        T result = 0;
        stack_get_top(&r->operands, &result);
        act(r, action_kind::result_returned, mark, 0, result);
        end(r, expression_end::result, result);
        return;
    }
    act(r, action_kind::end_met, mark);
    end(r, expression_end::result);
    tell_end(r);
    r->over = false;
    evaluate(r);
}

// The calculator's fault, met again by this method: a ')' too many or a
// '(' left open first lets out what stands above, as the method does.
template <typename T>
void fault(step_replay<T> *r, const action_taken<T> &e)
{
    if (r->found_heard && r->found.how == expression_end::unmatched_close)
        convert_close(&r->ops, leave(r));
    else if (r->found_heard && r->found.how == expression_end::unclosed_open)
        convert_finish(&r->ops, leave(r));
    if (r->over)
        return;
    if (r->found_heard)
        listen(r->recorder, r->found);
    bool one_pass = r->method == step_pass::one_pass;
    listen(r->recorder, action_taken<T>{action_kind::fault, 0, r->at, &r->ops,
                                        one_pass ? &r->operands : nullptr, 0, 0, e.fault,
                                        e.read});
    end(r, e.fault);
}

}  // namespace replay_detail

template <typename T>
void listen(step_replay<T> *r, const expression_started &event)
{
    stack_clear(&r->ops);
    stack_clear(&r->operands);
    stack_push<int32_t>(&r->ops, bottom_mark);
    r->postfix.clear();
    r->values.clear();
    r->reading = true;
    r->over = false;
    r->owed = false;
    r->found_heard = false;
    listen(r->recorder, event);
}

template <typename T>
void listen(step_replay<T> *r, const fault_found &event)
{
    r->found_heard = true;
    r->found = event;
}

// The calculator's actions that read a symbol: of its conversion (the
// basic calculator's) or of its one pass (the advanced calculator's).
// The others, and those of its evaluation, the replay does its own way.
template <typename T>
void listen(step_replay<T> *r, const action_taken<T> &e)
{
    namespace d = replay_detail;
    if (!r->reading || r->over)
        return;
    r->at = e.at;
    switch (e.kind) {
    case action_kind::operand_emitted:
    case action_kind::operand_pushed:
        d::operand(r, e);
        break;
    case action_kind::operator_pushed:
        if (e.symbol == '(') {
            d::act(r, action_kind::operator_pushed, '(');
            convert_open(&r->ops);
        } else {
            convert_let_out(&r->ops, e.symbol, d::leave(r));
            if (!r->over) {
                d::act(r, action_kind::operator_pushed, e.symbol);
                stack_push(&r->ops, e.symbol);
            }
        }
        break;
    case action_kind::parentheses_removed:
        convert_close(&r->ops, d::leave(r));
        if (!r->over)
            d::act(r, action_kind::parentheses_removed, '(', '(');
        break;
    case action_kind::end_met:
    case action_kind::result_returned:
        d::finish(r, e.symbol);
        break;
    case action_kind::fault:
        d::fault(r, e);
        break;
    default:
        break;
    }
}

// The calculator's own evaluation reads nothing; a malformed expression
// has none, and ends here.
template <typename T>
void listen(step_replay<T> *r, const conversion_ended &event)
{
    r->reading = false;
    if (event.how != expression_end::result)
        replay_detail::tell_end(r);
}

// An expression given up (Ctrl-C) is given up in the tables too.
template <typename T>
void listen(step_replay<T> *r, const expression_ended<T> &event)
{
    r->reading = false;
    if (event.how == expression_end::dropped && !r->over) {
        r->over = true;
        listen(r->recorder, event);
    }
    replay_detail::tell_end(r);
}

// A calculator's run, `calculate(listener)`, heard by `others` and then by
// the recorder `steps` in its method: the calculator's own method (`own`)
// is recorded as the calculator acts, the other one replayed in the
// calculator's arithmetic, of type `Number`.
template <typename Number, typename Others, typename Calculate>
auto step_run_recorded(Others *others, step_recorder *steps, step_pass own, Calculate calculate)
{
    if (steps->record.pass == own) {
        listener_pair<Others, step_recorder> with_steps{others, steps};
        return calculate(&with_steps);
    }
    step_replay<Number> replay;
    step_replay_start(&replay, steps, steps->record.pass);
    stack_releaser<int32_t> release_ops{&replay.ops};
    stack_releaser<Number> release_operands{&replay.operands};
    listener_pair<Others, step_replay<Number>> with_steps{others, &replay};
    return calculate(&with_steps);
}
