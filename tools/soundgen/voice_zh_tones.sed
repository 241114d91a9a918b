# Tones espeak-ng's Mandarin dictionary gets wrong in the game's lines, spelled out as pinyin
# (the pinyin voice reads Latin letters as pinyin with tone numbers). 一 and 不 change their tone
# by the next syllable's (yí before a fourth tone, yì before the others; bú before a fourth),
# which the dictionary does not do; a few characters carry the wrong tone of their own.
s/一样/yi2 yang4/g
s/一下/yi2 xia4/g
s/一个/yi2 ge5/g
s/一定/yi2 ding4/g
s/一次/yi2 ci4/g
s/一模/yi4 mu2/g
s/一张/yi4 zhang1/g
s/一点/yi4 dian3/g
s/一起/yi4 qi3/g
s/一顶/yi4 ding3/g
s/一颗/yi4 ke1/g
s/不太/bu2 tai4/g
s/不错/bu2 cuo4/g
s/欢迎/huan1 ying2/g
s/涂/tu2 /g
s/哇/wa1/g
# A doubled verb says its second syllable lightly (neutral tone).
s/看看/kan4 kan5/g
s/试试/shi4 shi5/g
