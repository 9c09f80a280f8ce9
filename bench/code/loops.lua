local s = 0
local i = 0
while i < 5000000 do
  s = s + math.fmod(i, 7)
  i = i + 1
end
print(string.format("%d", s))
