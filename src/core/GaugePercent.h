#pragma once
// A gauge's fill as the whole percentage shown to the player. The fill is first
// rounded to thousandths (ties to even) and the percentage is then truncated, all in
// single precision, so 0.029 reads 2 and 0.999 reads 99 rather than full.
int GaugePercent(float fill);
