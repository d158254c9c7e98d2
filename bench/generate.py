#!/usr/bin/env python3
"""Seeded random well-formed expressions for the benchmarks.

  generate.py advanced N SEED   N expressions, one a line, ending with '='
  generate.py bc N SEED         the same expressions as bc -l reads them
  generate.py basic LENGTH SEED one single-character expression ending with '#'
"""

import random
import sys


def operand(rng):
    """(text for the calculator, text for bc): never zero, so no division by
    zero; with and without fractions and exponents."""
    whole = str(rng.randint(1, 9999))
    kind = rng.random()
    if kind < 0.4:
        return whole, whole
    fraction = whole + "." + str(rng.randint(0, 999999)).rjust(rng.randint(1, 6), "0")
    if kind < 0.8:
        return fraction, fraction
    exponent = rng.randint(-5, 5)
    return "%se%d" % (fraction, exponent), "(%s*10^%d)" % (fraction, exponent)


def expression(rng, depth=0):
    """A pair of texts for one random expression."""
    parts = [term(rng, depth)]
    for _ in range(rng.randint(0, 3)):
        # no sign after ')': the inputs stay those the figures were measured on
        # and a chain of divisions could round to zero in bc's 20 decimals
        ops = "*/" if parts[-1][0].endswith(")") else "+-*/"
        if len(parts) > 1 and parts[-2][0] == "/":
            ops = ops.replace("/", "")
        op = rng.choice(ops)
        parts.append((op, op))
        parts.append(term(rng, depth))
    return "".join(p[0] for p in parts), "".join(p[1] for p in parts)


def term(rng, depth):
    if depth < 3 and rng.random() < 0.25:
        inner = expression(rng, depth + 1)
        return "(" + inner[0] + ")", "(" + inner[1] + ")"
    return operand(rng)


def basic_expression(rng, length):
    """Digits 1-9 and the four operators; a divisor is always one digit."""
    out = []
    size = 0
    while size < length:
        if out:
            op = rng.choice("+-*/")
            out.append(op)
            size += 1
            if op == "/":
                out.append(rng.choice("123456789"))
                size += 1
                continue
        if rng.random() < 0.2:
            piece = "(" + rng.choice("123456789") + rng.choice("+-*") + rng.choice("123456789") + ")"
        else:
            piece = rng.choice("123456789")
        out.append(piece)
        size += len(piece)
    return "".join(out) + "#"


def main():
    kind, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    out = sys.stdout
    if kind == "basic":
        out.write(basic_expression(rng, count))
        return
    for _ in range(count):
        calc, bc = expression(rng)
        out.write(calc + "=\n" if kind == "advanced" else bc + "\n")


if __name__ == "__main__":
    main()
