// Loads the WebAssembly engine of build/wasm in node.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { createKorven } from './korven.mjs';

export async function loadKorven(buildDir) {
  const require = createRequire(import.meta.url);
  const createKorvenEngine = require(join(buildDir, 'korven-engine.js'));
  return createKorven(createKorvenEngine, readFileSync(join(buildDir, 'korven-engine.wasm')));
}
