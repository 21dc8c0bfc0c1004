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

// CPU time so far, in nanoseconds: what the scheduler counted for each of the process's threads. The
// user and system times of /proc/<pid>/stat come in ticks of 10 ms, too coarse for a process that is
// awake a few milliseconds a minute.
export const cpuNanoseconds = (pid) =>
  readdirSync(`/proc/${pid}/task`).reduce((sum, thread) => {
    try {
      return sum + Number(readFileSync(`/proc/${pid}/task/${thread}/schedstat`, 'utf8').split(' ')[0]);
    } catch {
      return sum; // a thread that ended meanwhile
    }
  }, 0);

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

// The share of one core the process used over the next `seconds`, in percent.
export const idleCpu = async (pid, seconds) => {
  const before = cpuNanoseconds(pid);
  await sleep(seconds * 1000);
  return ((cpuNanoseconds(pid) - before) / 1e9 / seconds) * 100;
};
