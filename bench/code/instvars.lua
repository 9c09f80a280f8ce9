-- Instance variables: fields of self, of another instance found by its id,
-- and of other (which is self).
local byid = {}
for k = 1, 1000 do byid[100000 + k] = {id = 100000 + k, object = 1} end
local self = {id = 100000, object = 0}
byid[100000] = self
local other = self
local o = 100001
self.x = 0
self.y = 0
byid[o].hp = 0
other.score = 0
for i = 0, 1999999 do
  self.x = self.x + 1
  self.y = self.y + math.fmod(self.x, 3)
  byid[o].hp = byid[o].hp + 2
  other.score = other.score + math.fmod(byid[o].hp, 5)
end
print(string.format("%d", self.x + self.y + byid[o].hp + other.score))
