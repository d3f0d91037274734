// The web build's figures, measured in headless chromium and written as a small table
// (scripts/web-test prints it; REPORT names the file, build/web/web-report.txt by default):
//   the whole site's transfer size, gzip-compressed            goal <= 1.5 MB
//   navigation to the first frame of level 1 (median of 3)     goal <= 1.5 s
//   the steady frame's CPU time inside the page at 540x960     goal <= 4 ms
// Figures, not tests: a missed goal is reported, it does not fail the run.
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { Serve } from '../serve.mjs';
import * as B from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const site = resolve(process.env.SITE || join(root, 'build/web/site'));
const reportFile = resolve(process.env.REPORT || join(root, 'build/web/web-report.txt'));

function Files(folder, prefix = '') {
  return readdirSync(folder).flatMap(name => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? Files(path, prefix + name + '/') : [{ name: prefix + name, path }];
  });
}

const rows = [];
const files = Files(site).map(f => ({ ...f, bytes: statSync(f.path).size, gzip: gzipSync(readFileSync(f.path), { level: 9 }).length }));
const total = files.reduce((sum, f) => sum + f.gzip, 0);
const largest = files.sort((a, b) => b.gzip - a.gzip).slice(0, 3).map(f => `${f.name} ${(f.gzip / 1024).toFixed(0)} KiB`).join(', ');
rows.push(['site transfer size (gzip -9, every file)', total / 1048576, 'MB', 1.5, largest]);

const server = await Serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const starts = [];
let frame;
try {
  for (let run = 0; run < 3; run++) {
    // A fresh profile each time: nothing cached, no service worker yet.
    const browser = await B.Launch();
    try {
      const page = await B.OpenGame(browser, url, B.Tablet540, { wait: false });
      await B.FirstFrames(page, 1);
      // performance.now() counts from the navigation's start.
      starts.push(await page.evaluate(() => Module.frameStats.firstFrameMs));
      if (run === 0) {
        await B.WaitGame(page, 2); // past the preloader and the item's drop
        await page.evaluate(() => Object.assign(Module.frameStats, { frames: 1, busyMs: 0, worstFrameMs: 0 }));
        await B.sleep(4000);
        frame = await page.evaluate(() => ({ ...Module.frameStats }));
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  server.close();
}
starts.sort((a, b) => a - b);
rows.push(['navigation to the first frame of level 1 (540x960)', starts[1] / 1000, 's', 1.5,
  `runs ${starts.map(s => (s / 1000).toFixed(2)).join(' ')} s`]);
const mean = frame.busyMs / Math.max(1, frame.frames - 1);
rows.push(['steady frame CPU time inside the page (540x960)', mean, 'ms', 4,
  `${frame.frames - 1} frames, worst ${frame.worstFrameMs.toFixed(2)} ms`]);

const lines = [`web report for ${site}`];
lines.push(`${'figure'.padEnd(52)} ${'value'.padEnd(12)} ${'goal'.padEnd(10)} ${'result'.padEnd(7)} details`);
let missed = 0;
for (const [name, value, unit, goal, details] of rows) {
  const met = value <= goal;
  if (!met) missed++;
  lines.push(`${name.padEnd(52)} ${(value.toFixed(unit === 'ms' ? 2 : 3) + ' ' + unit).padEnd(12)} ${('<= ' + goal + ' ' + unit).padEnd(10)} ${(met ? 'met' : 'MISSED').padEnd(7)} ${details}`);
}
lines.push(`goals: ${rows.length - missed} met, ${missed} missed (headless chromium drawing on the CPU; load average ${(await import('node:os')).loadavg()[0].toFixed(1)})`);
writeFileSync(reportFile, lines.join('\n') + '\n');
console.log(lines.join('\n'));
