#!/usr/bin/env python3
# Two velloc-split builds on one novel, interleaved (the order alternating each round), into a
# fresh folder and again over the folder left (a re-split): the median wall time and the median
# CPU time (user + system) of each. CPU time moves less with the load of a shared machine.
#   bench/ab_split_cpu.py OLD_BINARY NEW_BINARY NOVEL ROUNDS
import resource, subprocess, shutil, statistics, sys, time, os
old, new, novel, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
out = novel.rsplit('.', 1)[0]
def run(b):
    r0 = resource.getrusage(resource.RUSAGE_CHILDREN); t0 = time.time()
    subprocess.run([b, novel], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    r1 = resource.getrusage(resource.RUSAGE_CHILDREN); t1 = time.time()
    return (t1 - t0) * 1000, (r1.ru_utime + r1.ru_stime - r0.ru_utime - r0.ru_stime) * 1000
res = {k: [] for k in ('of', 'nf', 'or', 'nr')}
for i in range(rounds):
    for tag, b in (('o', old), ('n', new)) if i % 2 == 0 else (('n', new), ('o', old)):
        shutil.rmtree(out, ignore_errors=True)
        res[tag + 'f'].append(run(b))
        res[tag + 'r'].append(run(b))
shutil.rmtree(out, ignore_errors=True)
for kind, name in (('f', 'fresh'), ('r', 're-split')):
    o = res['o' + kind]; n = res['n' + kind]
    wo, wn = statistics.median(x[0] for x in o), statistics.median(x[0] for x in n)
    co, cn = statistics.median(x[1] for x in o), statistics.median(x[1] for x in n)
    print(f"{name}: wall old {wo:.0f} new {wn:.0f} ms ({100*(wn/wo-1):+.1f} %); cpu old {co:.0f} new {cn:.0f} ms ({100*(cn/co-1):+.1f} %)")
