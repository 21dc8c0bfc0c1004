// Measures Kestrin's tray face in a real tray (Xvfb with Debian's trayer, clicked with xdotool) beside the
// smallest Qt Widgets tray program built the same way: launch to icon, click to panel on screen, idle CPU
// with the panel hidden and shown, and resident memory (the baseline's before and after its menu was
// shown once, as Kestrin's is after its panel was).
// Usage: node bench/tray.mjs   (after scripts/run has built build/Kestrin; IDLE_SECONDS, default 30;
// LAUNCHES, default 5, the starts each launch figure is the median of; BY_MAPPING=1 also lists where the
// resident memory of the two differs, file by file)
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openDisplayWithTray } from './display.mjs';
import { freePort, idleCpu, residentByMapping, residentMiB, sleep } from './process.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const kestrin = process.argv[2] ?? join(root, 'build/Kestrin/Contents/bin/kestrin');
const idleSeconds = Number(process.env.IDLE_SECONDS ?? 30);
const screen = { width: 1280, height: 800 };
// How many starts each launch figure is the median of.
const launches = Number(process.env.LAUNCHES ?? 5);
// Each figure beside its goal.
const goal = (met, words) => `${met ? 'meets' : 'MISSES'} its goal of ${words}`;

if (!existsSync(kestrin)) throw new Error(`no ${kestrin}: run scripts/run --version first`);

// The baseline, built with the same compiler and build type as scripts/run builds Kestrin.
const baselineBuild = join(root, 'build/bench-minimal-tray');
execFileSync('cmake', ['-S', join(root, 'bench/minimal_tray'), '-B', baselineBuild, '-G', 'Ninja',
  '-DCMAKE_BUILD_TYPE=RelWithDebInfo'], { stdio: 'ignore' });
execFileSync('cmake', ['--build', baselineBuild], { stdio: 'ignore' });
const baseline = join(baselineBuild, 'minimal_tray');

// A display of its own, and a tray on it.
const { env, start, close, xdotool, waitForWindows, watchMaps, watchDocks } = await openDisplayWithTray(screen);
const docks = watchDocks();

// Launch to icon, the median of `launches` starts (a single start varies by tens of milliseconds): from
// the start to the tray taking the icon, as the X server tells it. Each start but the last is ended once
// its icon is there, the last is kept for the rest of the bench.
const launchToIcon = async (program, instance, extra = {}, stdio = 'ignore') => {
  const times = [];
  for (;;) {
    const launched = performance.now();
    const child = start(program, [], extra, stdio);
    const docked = await docks.next(launched);
    times.push(docked.at - launched);
    const icon = await waitForWindows(instance, 1);
    if (times.length === launches) {
      times.sort((a, b) => a - b);
      return { child, icon, median: times[Math.floor(times.length / 2)] };
    }
    await sleep(1000);
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    await exited;
    await waitForWindows(instance, 0);
    await sleep(500);
  }
};

try {
  // The baseline first, alone in the tray.
  const { child: minimal, icon: minimalIcon, median: minimalLaunch } = await launchToIcon(baseline, 'minimal_tray');
  await sleep(2000);
  const minimalMiB = residentMiB(minimal.pid);
  const minimalMappings = residentByMapping(minimal.pid);
  console.log(`minimal Qt tray: launch to icon ${minimalLaunch.toFixed(0)} ms (median of ${launches}); resident memory ${minimalMiB.toFixed(1)} MiB`);
  // Its menu opened once, with the right button, and closed: the baseline that has drawn text, as
  // Kestrin has once its panel was shown.
  const [minimalAt] = minimalIcon.found;
  xdotool('mousemove', '--sync', String(minimalAt.x + minimalAt.width / 2), String(minimalAt.y + minimalAt.height / 2));
  xdotool('click', '3');
  await waitForWindows('minimal_tray', 2);
  await sleep(500);
  xdotool('key', 'Escape');
  await waitForWindows('minimal_tray', 1);
  await sleep(1000);
  const minimalMenuMiB = residentMiB(minimal.pid);
  console.log(`minimal Qt tray after its menu was shown once: ${minimalMenuMiB.toFixed(1)} MiB`);
  minimal.kill('SIGTERM');
  await new Promise((resolve) => minimal.once('exit', resolve));

  const own = {
    HOME: mkdtempSync(join(tmpdir(), 'kestrin-bench-')),
    XDG_RUNTIME_DIR: mkdtempSync(join(tmpdir(), 'kestrin-bench-run-')),
    CORVANE_PORT: String(await freePort()),
    CORVANE_SUPPRESS_WELCOME: '1',
  };
  // A command to the running Kestrin, from another terminal of the same user.
  const command = (...words) => execFileSync(kestrin, words, { env: { ...env, ...own } }).toString().trim();
  // Its log says how long after a click it painted the panel.
  own.QT_LOGGING_RULES = 'kestrin.tray.info=true';
  const { child: app, icon: shown, median: kestrinLaunch } =
    await launchToIcon(kestrin, 'kestrin', own, ['ignore', 'ignore', 'pipe']);
  const launch = kestrinLaunch / minimalLaunch;
  console.log(`Kestrin: launch to icon ${kestrinLaunch.toFixed(0)} ms (median of ${launches}), ${launch.toFixed(2)}× the minimal tray's; ` +
    goal(launch <= 1.2, '1.2×'));
  await sleep(3000); // the server is up and read
  const beforePanelMiB = residentMiB(app.pid);

  const [icon] = shown.found;
  // Click to panel on screen: from the moment xdotool has sent the click (its run ends right after it)
  // to the later of the X server mapping the panel's window and Kestrin painting it (its own log, timed
  // from the click's arrival). Searching for the window with xdotool would add tens of milliseconds of
  // its own runs.
  const maps = watchMaps();
  const painted = [];
  app.stderr.on('data', (chunk) => {
    for (const [, ms] of chunk.toString().matchAll(/panel painted (\d+) ms after the click/g)) painted.push(Number(ms));
  });
  const clicks = [];
  for (let round = 0; round < 5; ++round) {
    xdotool('mousemove', '--sync', String(icon.x + icon.width / 2), String(icon.y + icon.height / 2));
    const paintsBefore = painted.length;
    maps.forget();
    xdotool('click', '--delay', '0', '1'); // by default it rests 100 ms after each click
    const clicked = performance.now();
    await sleep(500); // nothing blocks meanwhile: the map is timed as it comes
    const panel = await waitForWindows('kestrin', 2);
    const [window] = panel.found.filter((found) => found.id !== icon.id);
    const mapped = maps.mappedAt(window.id);
    if (mapped === undefined) throw new Error('xev never saw the panel mapped');
    for (const begun = performance.now(); painted.length === paintsBefore;) {
      if (performance.now() - begun > 5000) throw new Error('Kestrin never said it painted its panel');
      await sleep(10);
    }
    clicks.push(Math.max(mapped - clicked, painted.at(-1)));
    xdotool('mousemove', '200', '400', 'click', '1'); // elsewhere: the popup closes
    await waitForWindows('kestrin', 1);
    await sleep(300);
  }
  clicks.sort((a, b) => a - b);
  console.log(`click to panel on screen: median ${clicks[2].toFixed(0)} ms, worst ${clicks[4].toFixed(0)} ms ` +
    `(from xdotool's click to the panel's window mapped and painted, the first click building it); ` +
    goal(clicks[2] <= 30, 'a median of 30 ms'));

  await sleep(1000);
  const hidden = await idleCpu(app.pid, idleSeconds);
  console.log(`idle CPU over ${idleSeconds} s, panel hidden: ${hidden.toFixed(3)}% of one core; ${goal(hidden <= 0.02, '0.02%')}`);
  const afterMiB = residentMiB(app.pid);
  if (process.env.BY_MAPPING) {
    // Kestrin's resident KiB beside the minimal tray's (before its menu), largest difference first.
    const kestrinMappings = residentByMapping(app.pid);
    const names = new Set([...minimalMappings.keys(), ...kestrinMappings.keys()]);
    const rows = [...names].map((name) => [name, minimalMappings.get(name) ?? 0, kestrinMappings.get(name) ?? 0])
      .filter(([, minimalKiB, kestrinKiB]) => Math.abs(kestrinKiB - minimalKiB) >= 32)
      .sort((a, b) => (b[2] - b[1]) - (a[2] - a[1]));
    console.log('resident KiB by mapping: minimal tray, Kestrin, difference');
    for (const [name, minimalKiB, kestrinKiB] of rows)
      console.log(`${String(minimalKiB).padStart(8)} ${String(kestrinKiB).padStart(8)} ${String(kestrinKiB - minimalKiB).padStart(8)}  ${name}`);
  }
  console.log(`resident memory: ${beforePanelMiB.toFixed(1)} MiB before the panel was first shown, ${afterMiB.toFixed(1)} MiB after; ` +
    `${(afterMiB / minimalMiB).toFixed(2)}× the minimal tray, ${(afterMiB / minimalMenuMiB).toFixed(2)}× it after its menu was shown; ` +
    goal(afterMiB / minimalMiB <= 1.2, '1.2× the minimal tray'));

  // A pairing code counting down on the panel: there is one only while the phone can reach this
  // computer, over the home network.
  command('network', 'home');
  console.log(`a code to count down: ${command('code', '--new')}`);
  xdotool('mousemove', String(icon.x + icon.width / 2), String(icon.y + icon.height / 2), 'click', '1');
  await waitForWindows('kestrin', 2);
  await sleep(1000);
  const open = await idleCpu(app.pid, Math.min(idleSeconds, 10));
  console.log(`CPU with the panel shown (its countdown once a second): ${open.toFixed(3)}% of one core; ${goal(open <= 0.1, '0.1%')}`);

  const exited = new Promise((resolve) => app.once('exit', (code) => resolve(code)));
  app.kill('SIGTERM');
  console.log(`SIGTERM: exit code ${await exited}`);
} finally {
  close();
}
