// Reads the 8-bit RGBA and RGB PNG files the game writes, for pixel checks.
import zlib from 'node:zlib';

export function decodePng(bytes) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (bytes.length < 8 || signature.some((b, i) => bytes[i] !== b)) throw new Error('not a PNG');
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], color = body[9];
      if (depth !== 8 || (color !== 6 && color !== 2) || body[12] !== 0) throw new Error('unsupported PNG');
      channels = color === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? row[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[i] = value & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      pixels[o] = row[x * channels];
      pixels[o + 1] = row[x * channels + 1];
      pixels[o + 2] = row[x * channels + 2];
      pixels[o + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
    [previous, row] = [row, previous];
  }
  return { width, height, pixels };
}

// The pixel at design point (x, y) of a shot of any 9:16 screen (the 768 x 1152 design shown
// without borders, its height filling the screen; y up), as the desktop end-to-end checks read it.
export function at(image, x, y) {
  const scale = image.height / 1152, originX = (image.width - 768 * scale) / 2;
  const px = Math.trunc(originX + x * scale), py = Math.trunc(image.height - y * scale);
  if (px < 0 || py < 0 || px >= image.width || py >= image.height) return [0, 0, 0, 0];
  const o = (py * image.width + px) * 4;
  return [image.pixels[o], image.pixels[o + 1], image.pixels[o + 2], image.pixels[o + 3]];
}

export function distance(a, b) {
  return Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
}

// The mean difference per channel over a design rectangle, sampled every 6 points.
export function differenceIn(a, b, x0, y0, x1, y1) {
  let sum = 0, count = 0;
  for (let y = y0; y < y1; y += 6)
    for (let x = x0; x < x1; x += 6) {
      sum += distance(at(a, x, y), at(b, x, y));
      count += 3;
    }
  return count ? sum / count : 0;
}

export function visibleDifferenceOf(a, b) {
  return differenceIn(a, b, 61, 1, 707, 1151);
}
