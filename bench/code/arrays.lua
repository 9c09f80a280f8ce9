-- A one-dimensional array filled and summed five million times, then a
-- 100 x 1000 two-dimensional one filled and summed ten times.
local a = {}
for i = 0, 4999999 do a[math.fmod(i, 1000)] = i end
local s = 0
for i = 0, 4999999 do s = s + a[math.fmod(i, 1000)] end
local g = {}
for i = 0, 99 do g[i] = {} end
for k = 0, 9 do
  for i = 0, 99 do
    for j = 0, 999 do g[i][j] = i + j + k end
  end
end
for k = 0, 9 do
  for i = 0, 99 do
    for j = 0, 999 do s = s + g[i][j] end
  end
end
print(string.format("%d", s))
