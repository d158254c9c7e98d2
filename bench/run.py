#!/usr/bin/env python3
"""Times the calculators against bc -l, in one run and in alternation.

  bench/run.py [--baseline REV] [--rounds N]

Builds the release configuration of the work tree (and of REV, when given,
as the version to compare with), generates the seeded inputs, and runs every
command ROUNDS times in turn, taking the median CPU time (user + system) and
the peak memory of each. Prints a table and the ratios.
"""

import argparse
import hashlib
import os
import statistics
import subprocess
import sys
import tarfile
import io

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build-bench")
EXPRESSIONS = 200_000
MANY_EXPRESSIONS = 2_000_000
BASIC_LENGTH = 10_000_000
SEED = 1


def build(source, name):
    build_dir = os.path.join(WORK, name)
    subprocess.run(["cmake", "-S", source, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DBUILD_TESTING=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(os.cpu_count() or 2),
                    "--target", "morvel", "morvel-advanced"], check=True, stdout=subprocess.DEVNULL)
    return build_dir


def export(rev):
    """The tree of a git revision, unpacked beside the work tree's build."""
    target = os.path.join(WORK, "baseline-source")
    archive = subprocess.run(["git", "-C", ROOT, "archive", rev], check=True,
                             capture_output=True).stdout
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        tar.extractall(target)
    return target


def generate(kind, count):
    path = os.path.join(WORK, "%s-%d.txt" % (kind, count))
    if not os.path.exists(path):
        with open(path, "w") as out:
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", "generate.py"), kind,
                            str(count), str(SEED)], stdout=out, check=True)
    return path


def measure(command, stdin_path, env=None):
    """CPU seconds, peak memory in MiB and a digest of standard output.
    GNU time measures, as a process forked from this one would count this
    one's memory as its own."""
    report = os.path.join(WORK, "time.txt")
    with open(stdin_path, "rb") as stdin:
        proc = subprocess.Popen(["/usr/bin/time", "-f", "%U %S %M", "-o", report] + command,
                                stdin=stdin, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, env=env)
        digest = hashlib.sha256()
        for chunk in iter(lambda: proc.stdout.read(1 << 16), b""):
            digest.update(chunk)
        proc.wait()
    user, system, rss_kib = open(report).read().split()[-3:]
    return float(user) + float(system), int(rss_kib) / 1024, digest.hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--baseline", help="git revision to compare with")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    os.makedirs(WORK, exist_ok=True)

    builds = {"current": build(ROOT, "current")}
    if args.baseline:
        builds["baseline"] = build(export(args.baseline), "baseline")

    advanced_in = generate("advanced", EXPRESSIONS)
    bc_in = generate("bc", EXPRESSIONS)
    many_in = generate("advanced", MANY_EXPRESSIONS)
    basic_in = generate("basic", BASIC_LENGTH)

    env = dict(os.environ, LC_ALL="C.UTF-8", BC_LINE_LENGTH="0")
    commands = [("bc -l, %d expressions" % EXPRESSIONS, ["bc", "-l"], bc_in)]
    for name, build_dir in builds.items():
        advanced = os.path.join(build_dir, "morvel-advanced")
        basic = os.path.join(build_dir, "morvel")
        commands += [
            ("morvel-advanced (%s), %d expressions" % (name, EXPRESSIONS), [advanced], advanced_in),
            ("morvel-advanced (%s), %d expressions" % (name, MANY_EXPRESSIONS), [advanced], many_in),
            ("morvel (%s), %d characters" % (name, BASIC_LENGTH), [basic], basic_in),
        ]

    times = {label: [] for label, _, _ in commands}
    memory = {label: [] for label, _, _ in commands}
    digests = {}
    for _ in range(args.rounds):
        for label, command, stdin in commands:
            cpu, rss, digest = measure(command, stdin, env)
            times[label].append(cpu)
            memory[label].append(rss)
            digests[label] = digest

    print("| command | CPU s (median of %d) | peak memory MiB |" % args.rounds)
    print("|---|---:|---:|")
    median = {label: statistics.median(times[label]) for label in times}
    for label, _, _ in commands:
        print("| %s | %.3f | %.1f |" % (label, median[label], max(memory[label])))
    print()

    def ratio(slow, fast, what):
        print("%s: %.2fx" % (what, median[slow] / median[fast]))

    cur = "morvel-advanced (current), %d expressions" % EXPRESSIONS
    ratio("bc -l, %d expressions" % EXPRESSIONS, cur, "bc -l / morvel-advanced")
    if "baseline" in builds:
        for program, size in [("morvel-advanced", "%d expressions" % EXPRESSIONS),
                              ("morvel", "%d characters" % BASIC_LENGTH)]:
            ratio("%s (baseline), %s" % (program, size), "%s (current), %s" % (program, size),
                  "%s baseline / current" % program)
        same = all(digests[label.replace("current", "baseline")] == digests[label]
                   for label in digests if "(current)" in label)
        print("output identical to the baseline:", "yes" if same else "NO")
    many = "morvel-advanced (current), %d expressions" % MANY_EXPRESSIONS
    print("morvel-advanced peak memory, %d / %d expressions: %.2f" % (
        MANY_EXPRESSIONS, EXPRESSIONS, max(memory[many]) / max(memory[cur])))


if __name__ == "__main__":
    main()
