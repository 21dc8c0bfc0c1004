// A display of its own with a tray on it, for the benches that run the tray face: Xvfb with Debian's
// trayer at the top right, the environment that points a program there (and at a session bus that does
// not exist, so that no StatusNotifierItem host takes the icon), and the programs started on it.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { sleep } from './process.mjs';

export const openDisplayWithTray = async (screen = { width: 1280, height: 800 }) => {
  let display;
  for (let number = 141; number < 190 && !display; ++number)
    if (!existsSync(`/tmp/.X11-unix/X${number}`) && !existsSync(`/tmp/.X${number}-lock`)) display = `:${number}`;
  if (!display) throw new Error('no free X display number between :141 and :189');
  const xvfb = spawn('Xvfb', [display, '-screen', '0', `${screen.width}x${screen.height}x24`, '-nolisten', 'tcp'],
    { stdio: 'ignore' });
  const children = [xvfb];
  const env = { ...process.env, DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent' };
  delete env.QT_QPA_PLATFORM;
  delete env.WAYLAND_DISPLAY;

  // Started on the display; its output ignored unless `stdio` says otherwise.
  const start = (program, args = [], extra = {}, stdio = 'ignore') => {
    const child = spawn(program, args, { env: { ...env, ...extra }, stdio });
    children.push(child);
    return child;
  };
  // Every program started here, last first, then the display itself.
  const close = () => {
    for (const child of children.reverse()) if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
  };
  const xdotool = (...args) => {
    try {
      return execFileSync('xdotool', args, { env }).toString();
    } catch {
      return '';
    }
  };
  // The visible windows of a program, by class instance, each with its id and place.
  const windows = (instance) =>
    xdotool('search', '--onlyvisible', '--classname', `^${instance}$`).split('\n').filter(Boolean).map((id) => {
      const values = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id).split('\n').filter(Boolean)
        .map((line) => line.split('=')).map(([key, value]) => [key, Number(value)]));
      return { id: Number(id), x: values.X, y: values.Y, width: values.WIDTH, height: values.HEIGHT };
    });
  // Each event xev reports on the root's children, handed over with the moment its news came in and the
  // line that names its window (the one with "window 0x…"), as it happens: finding a window by searching
  // takes a few runs of xdotool, tens of milliseconds after the fact. The moment holds only while nothing
  // blocks this process (no xdotool run).
  const watchRoot = (onEvent) => {
    const xev = start('stdbuf', ['-oL', 'xev', '-root', '-event', 'substructure'], {}, ['ignore', 'pipe', 'ignore']);
    let pending = '';
    let event = null;
    xev.stdout.on('data', (chunk) => {
      const at = performance.now();
      const lines = (pending + chunk.toString()).split('\n');
      pending = lines.pop();
      for (const line of lines) {
        const opening = /^(\w+) event,/.exec(line);
        if (opening) event = opening[1];
        else if (event && / window 0x/.test(line)) {
          onEvent(event, line, at);
          event = null;
        }
      }
    });
  };
  // When each top-level window was mapped.
  const watchMaps = () => {
    const mapped = new Map();
    watchRoot((event, line, at) => {
      const window = event === 'MapNotify' && / window (0x[0-9a-f]+), override/.exec(line);
      if (window) mapped.set(Number(window[1]), at);
    });
    return { mappedAt: (id) => mapped.get(id), forget: () => mapped.clear() };
  };
  const waitForWindows = async (instance, count) => {
    for (const begun = performance.now(); performance.now() - begun < 20000;) {
      const found = windows(instance);
      if (found.length === count) return { at: performance.now(), found };
    }
    throw new Error(`${instance} never had ${count} visible windows`);
  };

  // When a tray took each icon: trayer reparents an icon's window into a socket of its own and maps it
  // there at once. Polling with xdotool instead would keep a core busy with its own runs while the program
  // under test starts.
  const watchDocks = () => {
    const docked = [];
    const waiting = [];
    watchRoot((event, line, at) => {
      const into = event === 'ReparentNotify' && / window (0x[0-9a-f]+), parent (0x[0-9a-f]+)/.exec(line);
      if (!into) return;
      docked.push({ at, window: Number(into[1]), parent: Number(into[2]) });
      for (const waiter of waiting.splice(0)) waiter();
    });
    // The first icon taken by the tray after `since`, as soon as xev tells of it.
    const next = async (since) => {
      const giveUp = performance.now() + 20000;
      for (;;) {
        const found = docked.find((dock) => dock.at >= since);
        if (found) return found;
        if (performance.now() > giveUp) throw new Error('the tray took no icon');
        await new Promise((resolve) => {
          waiting.push(resolve);
          setTimeout(resolve, 1000);
        });
      }
    };
    return { next };
  };

  try {
    while (!existsSync(`/tmp/.X11-unix/X${display.slice(1)}`)) {
      if (xvfb.exitCode !== null) throw new Error(`Xvfb could not open ${display}`);
      await sleep(10);
    }
    start('trayer', ['--edge', 'top', '--align', 'right', '--widthtype', 'request', '--height', '28']);
    await waitForWindows('panel', 1);
  } catch (error) {
    close();
    throw error;
  }
  return { display, env, start, close, xdotool, windows, waitForWindows, watchMaps, watchDocks };
};
