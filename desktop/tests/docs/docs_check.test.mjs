// The docs check against a small repository of its own: each kind of stale name is reported, once, and
// what is there is not.
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { anchorOf, faultsOf, helpVariables } from './docs_check.mjs';

const help = `Usage: kestrin [options]

Environment:
  CORVANE_REAL                what it does
  CORVANE_SERVER_<NAME>       passed on
  DISPLAY, WAYLAND_DISPLAY    where the tray goes;
                              on two lines

Files:
  ~/.config/Kestrin/Kestrin.conf
`;

function repository(readme, page) {
  const root = mkdtempSync(join(tmpdir(), 'docs-check-'));
  const files = {
    'scripts/run': '#!/bin/sh\n',
    'scripts/notes': 'not a program\n',
    'desktop/tests/app/tst_Real.cpp': '',
    'desktop/app/main.cpp': 'getenv("CORVANE_REAL"); getenv("CORVANE_SERVER_");',
    'CMakeLists.txt': 'option(KESTRIN_REAL "a real option" OFF)\nadd_test(NAME packaging_real COMMAND true)\n',
    'build-test/scripts/only-built': '',
    'README.md': readme,
    'docs/page.md': page,
  };
  for (const [path, content] of Object.entries(files)) {
    mkdirSync(join(root, dirname(path)), { recursive: true });
    writeFileSync(join(root, path), content);
  }
  chmodSync(join(root, 'scripts/run'), 0o755);
  return root;
}

const goodReadme = `# R

See [the page](docs/page.md#a-heading-of-its-own) and \`scripts/run --help\`.

## Configure

| variable | effect |
|---|---|
| \`CORVANE_REAL\` | real |
| \`CORVANE_SERVER_<NAME>\` | passed on |
| \`DISPLAY\`, \`WAYLAND_DISPLAY\` | displays |

## Read on
`;

test('a repository that has everything its pages name has no faults', (t) => {
  const page = [
    '# Page\n\n## A heading of its own',
    '`cmake -DKESTRIN_REAL=ON`, tst_Real, packaging_real, `desktop/app/`, [up](../), [folder](../desktop/app/)',
    '`desktop/app/main.cpp:12`, `desktop/{app,tests}`, docs_check.mjs, `CORVANE_SERVER_<NAME>`',
    '    scripts/run',
  ].join('\n\n');
  const root = repository(goodReadme, page);
  t.after(() => rmSync(root, { recursive: true }));
  assert.deepEqual(faultsOf(root, help), []);
});

test('each stale name is reported', (t) => {
  const page = [
    '# Page\n\n## A heading of its own',
    '[gone](gone.md) [no heading](../README.md#nothing) [outside](https://example.com/x.md)',
    '`scripts/gone --flag`, `scripts/notes`, `scripts/only-built`, `apps/server/dist/index.js` (built), `desktop/<room>/`',
    'a span that runs `-DKESTRIN_REAL=ON\nscripts/gone-too` on to the next line',
    '`-DKESTRIN_GONE=ON` and `-DCMAKE_BUILD_TYPE=Debug`; tst_Gone; packaging_gone; CORVANE_GONE, CORVANE_SERVER_X',
    'CORVANE_REA is only part of a name; CORVANE_GONE_<NAME> a prefix nothing has',
    '```',
    'fuzz/            a folder this repository lacks',
    '```',
  ].join('\n\n');
  const readme = goodReadme.replace('| `CORVANE_REAL` | real |\n', '');
  const root = repository(readme, page);
  t.after(() => rmSync(root, { recursive: true }));
  assert.deepEqual(faultsOf(root, help), [
    'docs/page.md: links to gone.md, which is not there',
    'docs/page.md: links to ../README.md#nothing, a heading README.md does not have',
    'docs/page.md: names fuzz/, which is not there',
    'docs/page.md: names scripts/gone, which is not there',
    'docs/page.md: names scripts/notes, which is not executable',
    'docs/page.md: names scripts/only-built, which is not there',
    'docs/page.md: names scripts/gone-too, which is not there',
    'docs/page.md: names the CMake option KESTRIN_GONE, which the build does not have',
    'docs/page.md: names the test tst_Gone, which the suite does not have',
    'docs/page.md: names the test packaging_gone, which the suite does not have',
    'docs/page.md: names CORVANE_GONE, which nothing reads',
    'docs/page.md: names CORVANE_SERVER_X, which nothing reads',
    'docs/page.md: names CORVANE_REA, which nothing reads',
    'docs/page.md: names CORVANE_GONE_…, which nothing reads',
    'README.md: its Configure table lacks CORVANE_REAL, which kestrin --help lists',
  ]);
});

test('a --help without its environment, or a README without its table, is a fault', (t) => {
  const root = repository(goodReadme.replace('## Configure', '## Settings'), '# Page\n\n## A heading of its own\n');
  t.after(() => rmSync(root, { recursive: true }));
  assert.deepEqual(faultsOf(root, help), ['README.md: it has no "## Configure" section for the environment']);
  assert.deepEqual(faultsOf(root, 'Usage: kestrin\n'), ['kestrin --help lists no environment variables under "Environment:"']);
});

test("--help's environment, and headings as links name them", () => {
  assert.deepEqual(helpVariables(help), ['CORVANE_REAL', 'CORVANE_SERVER_<NAME>', 'DISPLAY', 'WAYLAND_DISPLAY']);
  assert.equal(anchorOf("The welcome, the agents' permissions"), 'the-welcome-the-agents-permissions');
  assert.equal(anchorOf('Where Kestrin looks for programs'), 'where-kestrin-looks-for-programs');
});
