// Holds README.md and docs/ to what the repository has: every path and script they name exists (the
// scripts executable), every link and its heading resolves, every CMake option, test and environment
// variable they name is defined somewhere, and README's environment table lists every variable that
// `kestrin --help` does.
//
//   node docs_check.mjs <source root> <kestrin program>
import { execFileSync } from 'node:child_process';
import { accessSync, constants, existsSync, readFileSync, readdirSync, realpathSync, statSync } from 'node:fs';
import { basename, dirname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const sourceRoots = ['scripts', 'desktop', 'packaging', 'apps', 'bench', 'fuzz', 'docs', '.ci'];
const pathPattern = new RegExp(`^(?:\\./)?(?:${sourceRoots.map((r) => r.replace('.', '\\.')).join('|')})/`);

// GitHub's anchor for a heading: lower case, punctuation dropped, spaces as hyphens.
export function anchorOf(heading) {
  return heading
    .trim()
    .toLowerCase()
    .replace(/[^\p{L}\p{N} _-]/gu, '')
    .replace(/ /g, '-');
}

function headingsOf(text) {
  return new Set([...text.matchAll(/^#{1,6} (.+)$/gm)].map((m) => anchorOf(m[1])));
}

// The words of fenced blocks, indented blocks and code spans (which may run on to the next line, never
// past a blank one): where commands, paths and names are written.
function codeWords(text) {
  const fenced = /```[^\n]*\n([\s\S]*?)```/g;
  const blocks = [...text.matchAll(fenced)].map((m) => m[1]);
  const prose = text.replace(fenced, '');
  const spans = [...prose.matchAll(/`((?:[^`\n]|\n(?![ \t]*\n))+)`/g)].map((m) => m[1]);
  const indented = [...prose.matchAll(/^ {4}(\S.*)$/gm)].map((m) => m[1]);
  return [...blocks, ...spans, ...indented]
    .flatMap((s) => s.split(/[\s=]+/))
    .map((w) => w.replace(/^[("']+|[),;:.'"]+$/g, '').replace(/:\d+$/, ''));
}

// What one page gets wrong. `page` is its path under `root`; `known` holds what the repository defines.
export function pageFaults(page, text, known) {
  const faults = [];
  const say = (what) => faults.push(`${page}: ${what}`);
  for (const [, target] of text.matchAll(/\]\(([^)\s]+)\)/g)) {
    if (/^[a-z]+:/.test(target)) continue;
    const [file, anchor] = target.split('#');
    const path = file ? normalize(join(dirname(page), file)).replace(/\/$/, '') : page;
    if (path !== '.' && !known.files.has(path)) {
      say(`links to ${target}, which is not there`);
      continue;
    }
    if (anchor && !headingsOf(known.read(path)).has(anchor)) say(`links to ${target}, a heading ${path} does not have`);
  }
  const words = codeWords(text);
  for (const word of words) {
    if (!pathPattern.test(word) || /[<>*…${]/.test(word) || word.includes('/dist/')) continue;
    const path = normalize(word).replace(/\/$/, '');
    if (!known.files.has(path)) say(`names ${word}, which is not there`);
    else if (path.startsWith('scripts/') && !known.executables.has(path)) say(`names ${word}, which is not executable`);
  }
  for (const [, option] of text.matchAll(/-D(KESTRIN_[A-Z0-9_]+)/g))
    if (!known.cmakeOptions.has(option)) say(`names the CMake option ${option}, which the build does not have`);
  for (const [test] of text.matchAll(/\b(?:tst_[A-Za-z0-9]+|packaging_[a-z_]+|docs_[a-z_]+)\b(?![./])/g))
    if (!known.tests.has(test)) say(`names the test ${test}, which the suite does not have`);
  // A name followed by "_<" (CORVANE_SERVER_<NAME>) is a prefix the source must have.
  for (const [, variable, prefix] of text.matchAll(/\b((?:CORVANE|KESTRIN)_[A-Z0-9_]*[A-Z0-9])(_<)?/g)) {
    const read = prefix ? known.sourceHasPrefix(`${variable}_`) : known.cmakeOptions.has(variable) || known.sourceWords.has(variable);
    if (!read) say(`names ${variable}${prefix ? '_…' : ''}, which nothing reads`);
  }
  return faults;
}

// The variables `--help` lists under "Environment:", each of which README's table must have.
export function helpVariables(help) {
  const section = help.split(/^Environment:$/m)[1]?.split(/\n\s*\n/)[0] ?? '';
  return [...section.matchAll(/^ {2}(\S.*?)(?: {2,}|$)/gm)].flatMap((m) => m[1].split(/,\s*/));
}

export function readmeFaults(readme, help) {
  const variables = helpVariables(help);
  if (!variables.length) return ['kestrin --help lists no environment variables under "Environment:"'];
  const table = readme.split(/^## Configure$/m)[1]?.split(/^## /m)[0];
  if (table === undefined) return ['README.md: it has no "## Configure" section for the environment'];
  const listed = new Set([...table.matchAll(/^\|([^|]*)\|/gm)].flatMap((m) => [...m[1].matchAll(/`([^`]+)`/g)].map((v) => v[1])));
  return variables
    .filter((v) => !listed.has(v))
    .map((v) => `README.md: its Configure table lacks ${v}, which kestrin --help lists`);
}

function walk(root, folder, into) {
  for (const entry of readdirSync(join(root, folder), { withFileTypes: true })) {
    const path = folder ? `${folder}/${entry.name}` : entry.name;
    // Build folders (wherever CMake was pointed) and installed packages are not the repository's.
    const made =
      entry.isDirectory() &&
      ((!folder && /^(build|Testing$|\.git$)/.test(entry.name)) ||
        entry.name === 'node_modules' ||
        existsSync(join(root, folder, entry.name, 'CMakeCache.txt')));
    if (made) continue;
    into.push(path);
    if (entry.isDirectory()) walk(root, path, into);
  }
  return into;
}

export function knownIn(root) {
  const paths = walk(root, '', []);
  const files = new Set(paths);
  const executables = new Set(
    paths.filter((p) => {
      try {
        accessSync(join(root, p), constants.X_OK);
        return statSync(join(root, p)).isFile();
      } catch {
        return false;
      }
    }),
  );
  // What the programs, scripts, build and tests are made of; not these pages, nor this check.
  const sources = paths.filter(
    (p) =>
      !p.startsWith('docs/') &&
      !p.startsWith('desktop/tests/docs/') &&
      /\.(cpp|h|in|mjs|js|ts|cmake|txt|sh|service)$|^scripts\/[^/]+$/.test(p) &&
      statSync(join(root, p)).isFile(),
  );
  const sourceText = sources.map((p) => readFileSync(join(root, p), 'utf8')).join('\n');
  const cmakeText = sources.filter((p) => /CMakeLists\.txt$|\.cmake$/.test(p)).map((p) => readFileSync(join(root, p), 'utf8')).join('\n');
  const cmakeOptions = new Set([
    ...[...cmakeText.matchAll(/option\((KESTRIN_[A-Z0-9_]+)/g)].map((m) => m[1]),
    ...[...cmakeText.matchAll(/set\((KESTRIN_[A-Z0-9_]+)\s[^)]*CACHE/g)].map((m) => m[1]),
  ]);
  const tests = new Set([
    ...paths.filter((p) => /^desktop\/tests\/.*\/tst_[A-Za-z0-9]+\.cpp$/.test(p)).map((p) => basename(p, '.cpp')),
    ...[...cmakeText.matchAll(/add_test\(NAME (\w+)/g)].map((m) => m[1]),
  ]);
  return {
    files,
    executables,
    cmakeOptions,
    tests,
    read: (path) => readFileSync(join(root, path), 'utf8'),
    sourceWords: new Set(sourceText.match(/\b[A-Z][A-Z0-9_]*[A-Z0-9]\b/g)),
    sourceHasPrefix: (prefix) => sourceText.includes(prefix),
  };
}

export function faultsOf(root, help) {
  const known = knownIn(root);
  const pages = ['README.md', ...[...known.files].filter((p) => /^docs\/[^/]+\.md$/.test(p)).sort()];
  return [
    ...pages.flatMap((page) => pageFaults(page, known.read(page), known)),
    ...readmeFaults(known.read('README.md'), help),
  ];
}

// Run as a program (also through a link to it), not when imported by its cases.
if (process.argv[1] && realpathSync(process.argv[1]) === realpathSync(fileURLToPath(import.meta.url))) {
  const [root, kestrin] = process.argv.slice(2);
  if (!root || !kestrin || !existsSync(root)) {
    console.error('usage: node docs_check.mjs <source root> <kestrin program>');
    process.exit(2);
  }
  const help = execFileSync(kestrin, ['--help'], { encoding: 'utf8', env: { ...process.env, COLUMNS: '100' } });
  const faults = faultsOf(root, help);
  for (const fault of faults) console.error(fault);
  console.log(faults.length ? `${faults.length} faults in README.md and docs/` : 'README.md and docs/ name only what is there');
  process.exit(faults.length ? 1 : 0);
}
