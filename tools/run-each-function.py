#!/usr/bin/env python3
"""Runs every Qt Test function of every test program alone, one process each, and then
every program's functions in reverse order, so that a function relying on what another
left behind fails here even when the suite passes.

usage: tools/run-each-function.py [--build DIR] [--jobs N]

The programs, their environment and working folders come from ctest (every test but
the example scenarios and the scripts, labelled scenario and script). Exit 1 when
anything fails."""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys


def ctest_programs(build):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1", "-LE", "^(scenario|script)$"],
                             capture_output=True, text=True, check=True)
    for test in json.loads(listing.stdout)["tests"]:
        env = dict(os.environ)
        cwd = None
        for prop in test.get("properties", []):
            if prop["name"] == "ENVIRONMENT":
                env.update(item.split("=", 1) for item in prop["value"])
            elif prop["name"] == "WORKING_DIRECTORY":
                cwd = prop["value"]
        yield test["name"], test["command"], env, cwd


def functions_of(command, env, cwd):
    listed = subprocess.run(command + ["-functions"], capture_output=True, text=True, env=env, cwd=cwd)
    if listed.returncode != 0:
        raise RuntimeError(f"{command[0]} -functions failed:\n{listed.stdout}{listed.stderr}")
    return [line.strip()[:-2] for line in listed.stdout.splitlines() if line.strip().endswith("()")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()

    runs = []  # (label, command line, env, cwd)
    for name, command, env, cwd in ctest_programs(args.build):
        functions = functions_of(command, env, cwd)
        runs += [(f"{name} {function}", command + [function], env, cwd) for function in functions]
        if len(functions) > 1:
            runs.append((f"{name} (reverse order)", command + functions[::-1], env, cwd))

    def run(item):
        label, argv, env, cwd = item
        done = subprocess.run(argv, capture_output=True, text=True, env=env, cwd=cwd, timeout=600)
        return label, done

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for label, done in pool.map(run, runs):
            if done.returncode != 0:
                failed += 1
                print(f"FAIL {label}\n{done.stdout[-4000:]}{done.stderr[-2000:]}", flush=True)
    print(f"functions alone: {len(runs) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
