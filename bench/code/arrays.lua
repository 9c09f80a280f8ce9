local a = {}
for i = 0, 999999 do a[math.fmod(i, 1000)] = i end
local s = 0
for i = 0, 999999 do s = s + a[math.fmod(i, 1000)] end
print(string.format("%d", s))
