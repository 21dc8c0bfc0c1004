// What the benches read of a running process, and a free loopback port to run it on.
import { readdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:net';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const freePort = () =>
  new Promise((resolve) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });

// CPU time so far of each of the process's threads, in nanoseconds: what the scheduler counted. The user
// and system times of /proc/<pid>/stat come in ticks of 10 ms, too coarse for a process that is awake a
// few milliseconds a minute.
export const cpuByThread = (pid) => {
  const threads = new Map();
  for (const thread of readdirSync(`/proc/${pid}/task`)) {
    try {
      threads.set(thread, Number(readFileSync(`/proc/${pid}/task/${thread}/schedstat`, 'utf8').split(' ')[0]));
    } catch {
      // a thread that ended meanwhile
    }
  }
  return threads;
};

export const residentMiB = (pid) => {
  const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
  return Number(line.split(/\s+/)[1]) / 1024;
};

// Resident KiB of each mapped file (and of [heap], [stack] and anonymous memory), from /proc/<pid>/smaps.
export const residentByMapping = (pid) => {
  const resident = new Map();
  let name = '';
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const mapping = line.match(/^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/);
    if (mapping) name = mapping[1] || '[anonymous]';
    else if (line.startsWith('Rss:')) resident.set(name, (resident.get(name) ?? 0) + Number(line.split(/\s+/)[1]));
  }
  return resident;
};

// The share of one core the process used over the next `seconds`, in percent: what each thread living at
// the end used since the start (all of it, for a thread begun meanwhile; a thread that ended meanwhile
// is not counted).
export const idleCpu = async (pid, seconds) => {
  const before = cpuByThread(pid);
  await sleep(seconds * 1000);
  let used = 0;
  for (const [thread, nanoseconds] of cpuByThread(pid)) used += nanoseconds - (before.get(thread) ?? 0);
  return (used / 1e9 / seconds) * 100;
};
